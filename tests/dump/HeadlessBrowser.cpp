// Headless Chromium run as a child process, with a deadline, in a profile folder of its own.
#include "dump/HeadlessBrowser.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include <stb_image.h>

#include "support/Files.h"
#include "support/Process.h"

namespace ase2bzm::test {

namespace {

// Used for both the window and the page's canvas size, so the two stay equal. Pixel positions in
// the tests, such as 400,300 for the middle, rely on these numbers.
constexpr int kWidth = 800, kHeight = 600;

// Returns the options common to every run; the caller appends the output mode and then the
// address. Only the path of `profile` is copied in, so the caller keeps the folder itself in scope
// until the browser has exited.
std::vector<std::string> Command(const ScratchDir& profile) {
    // `timeout` ends a hung browser after 120 seconds and exits with 124, so a hang reaches the
    // callers as an ordinary failed status.
    std::vector<std::string> argv{"timeout", "120", "chromium", "--headless", "--disable-gpu",
                                  // WebGL on the software renderer, which is all a headless machine has.
                                  "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
                                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                  "--user-data-dir=" + profile.path().string(),
                                  "--window-size=" + std::to_string(kWidth) + "," + std::to_string(kHeight),
                                  // Scripts and timers run until the page is idle, up to this much page time.
                                  "--virtual-time-budget=60000"};
    // Chromium refuses to start as root while its sandbox is on, as happens in many containers.
    if (::geteuid() == 0) argv.push_back("--no-sandbox");
    return argv;
}

// The canvas is given the window's size: a DOM dump lays the page out in a smaller viewport than a
// screenshot, and positions picked on a screenshot must mean the same there.
std::string Address(const std::filesystem::path& html, const std::string& hash) {
    // A file address needs an absolute path. The hash "view=top" becomes "#size=800x600&view=top".
    return "file://" + std::filesystem::absolute(html).string() + "#size=" + std::to_string(kWidth) + "x" +
           std::to_string(kHeight) + (hash.empty() ? "" : "&" + hash);
}

}  // namespace

// The `break` leaves only the channel loop, so a pixel off in several channels counts once. With
// tolerance 8 and a channel of 30, the value 38 still matches and 39 does not.
double Screenshot::ShareOtherThan(const uint8_t colour[3], int tolerance) const {
    size_t other = 0;
    // Written as `i + 2 < size` because `size - 2` would wrap round on an empty picture.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            if (std::abs(rgb[i + k] - colour[k]) > tolerance) {
                ++other;
                break;
            }
    return rgb.empty() ? 0 : static_cast<double>(other) / static_cast<double>(rgb.size() / 3);
}

double Screenshot::ShareDifferentFrom(const Screenshot& other, int tolerance) const {
    // Pictures that cannot be compared count as wholly different, whereas ShareOtherThan gives 0
    // for an empty picture.
    if (other.rgb.size() != rgb.size() || rgb.empty()) return 1;
    size_t different = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            if (std::abs(rgb[i + k] - other.rgb[i + k]) > tolerance) {
                ++different;
                break;
            }
    return static_cast<double>(different) / static_cast<double>(rgb.size() / 3);
}

std::string HeadlessBrowser::Unavailable() {
    // The static's initializer runs the probe on the first call only; later calls return the
    // stored reason.
    static const std::string reason = [] {
        ScratchDir dir;
        writeFile(dir.path() / "probe.html",
                  std::string("<!DOCTYPE html><body><script>document.body.textContent = 'probe ' + "
                              "(document.createElement('canvas').getContext('webgl2') ? 'webgl' : 'none');"
                              "</script></body>"));
        ScratchDir profile;
        std::vector<std::string> argv = Command(profile);
        argv.push_back("--dump-dom");
        argv.push_back("file://" + (dir.path() / "probe.html").string());
        const RunResult r = runProgram(argv, dir.path());
        if (r.status != 0) return "chromium cannot start here (exit " + std::to_string(r.status) + ")";
        // The script's source has a quote and a plus sign after "probe ", so this phrase can only
        // come from the script having run and got a context.
        if (r.out.find("probe webgl") == std::string::npos) return std::string("chromium has no WebGL here");
        return std::string();
    }();
    return reason;
}

// A browser that fails to start on a loaded machine (its GPU process, its profile) gets a second try.
constexpr int kTries = 2;

// Exit status 0 is not enough: the dump must also hold the status element, or the try is repeated
// with another profile.
std::string HeadlessBrowser::Dom(const std::filesystem::path& html, const std::string& hash) {
    for (int attempt = 0; attempt < kTries; ++attempt) {
        ScratchDir profile;
        std::vector<std::string> argv = Command(profile);
        argv.push_back("--dump-dom");
        argv.push_back(Address(html, hash));
        const RunResult r = runProgram(argv, html.parent_path());
        if (r.status == 0 && r.out.find("<pre id=\"status\">") != std::string::npos) return r.out;
    }
    return "";
}

bool HeadlessBrowser::Shot(const std::filesystem::path& html, const std::string& hash, Screenshot& picture) {
    std::string bytes;
    for (int attempt = 0; attempt < kTries && bytes.empty(); ++attempt) {
        ScratchDir profile;
        const std::filesystem::path png = profile.path() / "shot.png";
        std::vector<std::string> argv = Command(profile);
        argv.push_back("--screenshot=" + png.string());
        argv.push_back(Address(html, hash));
        // The picture lies inside the profile folder, so it is read before `profile` goes out of
        // scope at the end of the try.
        if (runProgram(argv, html.parent_path()).status == 0) bytes = readFile(png);
    }
    int width = 0, height = 0, channels = 0;
    // Asking for 3 channels drops any alpha, which gives the layout `rgb` needs. If both tries
    // failed, `bytes` is empty, decoding yields null and `picture` stays as it was.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width,
                              &height, &channels, 3),
        stbi_image_free);
    if (!pixels) return false;
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * height * 3);
    return true;
}

// Without the element the result is empty; without its closing tag, the text runs to the end of
// the DOM.
std::string HeadlessBrowser::StatusText(const std::string& dom) {
    const std::string open = "<pre id=\"status\">";
    const size_t from = dom.find(open);
    if (from == std::string::npos) return "";
    const size_t start = from + open.size();
    const size_t end = dom.find("</pre>", start);
    std::string text = dom.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each branch skips one less than the escape's length, as the loop adds the last step.
        // Output is not scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
        if (text.compare(i, 5, "&amp;") == 0)
            out += '&', i += 4;
        else if (text.compare(i, 4, "&lt;") == 0)
            out += '<', i += 3;
        else if (text.compare(i, 4, "&gt;") == 0)
            out += '>', i += 3;
        else if (text.compare(i, 6, "&nbsp;") == 0)
            out += ' ', i += 5;
        else
            out += text[i];
    }
    return out;
}

}  // namespace ase2bzm::test
