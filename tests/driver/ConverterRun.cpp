// End-to-end helpers: the converter runner, the expected-bytes builder and the structural check of a BZM file.
#include "driver/ConverterRun.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace ase2bzm::e2e {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

Workspace::Workspace() {
    std::string pattern = (fs::temp_directory_path() / "ase2bzm-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::create_directory(work());
}

Workspace::~Workspace() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::string Workspace::put(const std::string& name, const std::string& text) const {
    writeFile(work() / name, text);
    return name;
}

RunResult Workspace::run(const std::vector<std::string>& args) const {
    const fs::path outPath = root_ / "stdout.txt";
    const fs::path errPath = root_ / "stderr.txt";
    const fs::path workPath = work();
    std::vector<std::string> argvText{ASE2BZM_EXE};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    RunResult result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int outFd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int inFd = ::open("/dev/null", O_RDONLY);
        if (outFd < 0 || errFd < 0 || inFd < 0 || ::chdir(workPath.c_str()) != 0) ::_exit(120);
        ::dup2(inFd, 0);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        ::execv(argv[0], argv.data());
        ::_exit(121);
    }
    int wstatus = 0;
    if (pid > 0 && ::waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

Words& Words::i(int64_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int k = 0; k < 4; ++k) bytes_.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    return *this;
}

Words& Words::f(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return i(bits);
}

Words& Words::tag(const char (&name)[5]) {
    return i((uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16) |
             (uint32_t(uint8_t(name[2])) << 8) | uint32_t(uint8_t(name[3])));
}

Words& Words::raw(const std::string& text) {
    bytes_ += text;
    return *this;
}

Words& Words::vertex(float x, float y, float z) { return f(0).f(x).f(y).f(z); }

Words& Words::plane(float a, float b, float c, float d) { return f(a).f(b).f(c).f(d); }

int32_t wordAt(const std::string& bytes, size_t offset) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | uint8_t(bytes[offset + k]);
    return static_cast<int32_t>(v);
}

::testing::AssertionResult sameBytes(const std::string& actual, const Words& expected) {
    const std::string& want = expected.bytes();
    if (actual == want) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < want.size() && actual[at] == want[at]) ++at;
    at &= ~size_t(3);
    std::ostringstream msg;
    msg << "length " << actual.size() << " (expected " << want.size() << "); first difference in the word at offset "
        << at;
    if (at + 4 <= actual.size()) msg << ": got 0x" << std::hex << uint32_t(wordAt(actual, at));
    if (at + 4 <= want.size()) msg << ", expected 0x" << std::hex << uint32_t(wordAt(want, at));
    return ::testing::AssertionFailure() << msg.str();
}

::testing::AssertionResult wellFormed(const std::string& file) {
    auto fail = [](const std::string& why) { return ::testing::AssertionFailure() << why; };
    constexpr int32_t kSizePlaceholder = static_cast<int32_t>(0xFDECFDECu);
    constexpr int32_t kRootPlaceholder = static_cast<int32_t>(0xABCDABCDu);
    const size_t n = file.size();
    if (n < 12 + 12 + 12 + 16 + 16) return fail("file too short: " + std::to_string(n));
    if (wordAt(file, 0) != 0x425A4D34 || wordAt(file, 4) != 1) return fail("bad magic or version word");
    if (wordAt(file, 8) == kSizePlaceholder) return fail("size placeholder left");
    if (wordAt(file, 8) != static_cast<int32_t>(n - 12))
        return fail("size field " + std::to_string(wordAt(file, 8)) + " for length " + std::to_string(n));
    size_t at = 12;
    const int32_t tags[] = {0x58595A53, 0x504C414E};
    for (int32_t tag : tags) {
        if (wordAt(file, at) != tag || wordAt(file, at + 4) != 0) return fail("bad pool section header");
        const int32_t size = wordAt(file, at + 8);
        if (size < 0 || size % 16 != 0 || at + 12 + size > n) return fail("bad pool section size");
        at += 12 + size;
    }
    if (at + 12 > n || wordAt(file, at) != 0x5354524E || wordAt(file, at + 4) != 0) return fail("bad STRN header");
    const int32_t strnSize = wordAt(file, at + 8);
    const size_t strnPadded = (size_t(strnSize) + 3) & ~size_t(3);
    if (strnSize < 1 || at + 12 + strnPadded > n) return fail("bad STRN size");
    const size_t strnData = at + 12;
    if (uint8_t(file[strnData + strnSize - 1]) != 0x7F) return fail("STRN end mark missing");
    for (size_t k = strnData + strnSize; k < strnData + strnPadded; ++k)
        if (file[k] != ' ') return fail("STRN padding is not spaces");
    at = strnData + strnPadded;
    if (at + 16 > n || wordAt(file, at) != 0x5052494D || wordAt(file, at + 4) != 0) return fail("bad PRIM header");
    const int32_t primSize = wordAt(file, at + 8);
    const size_t base = at + 12;
    if (primSize < 4 || base + primSize > n) return fail("bad PRIM size");
    const int32_t rootWord = wordAt(file, base);
    if (rootWord == kRootPlaceholder) return fail("root placeholder left");
    if (rootWord != -1 && (rootWord < 4 || rootWord >= primSize)) return fail("root offset outside PRIM");
    const size_t end = base + primSize;
    if (end == n) return ::testing::AssertionSuccess();
    if (end + 20 != n || wordAt(file, end) != 0x48414E44 || wordAt(file, end + 4) != 0 || wordAt(file, end + 8) != 8)
        return fail("PRIM is followed by something other than one HAND section");
    const int32_t id = wordAt(file, end + 12);
    if (id < 0 || id + 11 > strnSize || std::string(file.data() + strnData + id) != "collision")
        return fail("HAND string id does not name \"collision\"");
    const int32_t collisionRoot = wordAt(file, end + 16);
    if (collisionRoot < 4 || collisionRoot >= primSize) return fail("HAND root offset outside PRIM");
    return ::testing::AssertionSuccess();
}

}  // namespace ase2bzm::e2e
