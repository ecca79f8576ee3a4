// End-to-end helpers: the converter runner, the expected-bytes builder and the one-triangle trace.
#include "driver/ConverterRun.h"

#include <random>
#include <sstream>

#include "support/Bytes.h"

namespace ase2bzm::e2e {

// The returned name works as a converter argument as it stands, because run() starts the program
// in this same folder.
std::string Workspace::put(const std::string& name, const std::string& text) const {
    writeFile(work() / name, text);
    return name;
}

RunResult Workspace::run(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{ASE2BZM_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::runProgram(argv, work());
}

// Directory iteration has no specified order, so the set gives tests a stable value to compare. A
// missing folder makes the iterator throw.
std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

std::string crossingSoup(int triangles) {
    // The fixed seed, with plain modulo instead of a standard distribution, keeps the scene
    // identical across standard libraries: the engine's sequence is standardised, the
    // distributions' results are not.
    std::mt19937 random(20261223);
    // Yields steps of 0.1 from -spread to +spread: for 30, the remainder 0..600 becomes 0..60,
    // then -30..30.
    auto offset = [&](int spread) { return static_cast<int>(random() % (20 * spread + 1)) / 10.0 - spread; };
    std::ostringstream vertices, faces;
    for (int t = 0; t < triangles; ++t) {
        const double centre[3] = {offset(100), offset(100), offset(100)};
        const bool flat = t % 5 == 0;  // every fifth lies in the plane z = 7
        // A flat triangle skips the z draw, so it takes three numbers fewer from the generator;
        // changing which ones are flat moves all later triangles too.
        for (int c = 0; c < 3; ++c)
            vertices << "*MESH_VERTEX " << 3 * t + c << " " << centre[0] + offset(30) << " " << centre[1] + offset(30)
                     << " " << (flat ? 7.0 : centre[2] + offset(30)) << "\n";
        // Triangles share no vertices: triangle 2 uses 6, 7 and 8, matching the numbers written
        // above.
        faces << "*MESH_FACE " << t << ": A: " << 3 * t << " B: " << 3 * t + 1 << " C: " << 3 * t + 2
              << " AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n";
    }
    return "*GEOMOBJECT {\n*MESH {\n*MESH_NUMVERTEX " + std::to_string(3 * triangles) + "\n*MESH_NUMFACES " +
           std::to_string(triangles) + "\n*MESH_VERTEX_LIST {\n" + vertices.str() + "}\n*MESH_FACE_LIST {\n" +
           faces.str() + "}\n}\n}\n";
}

namespace {
// Must stay defined above kUnitTriangleLog, which copies it twice during static initialisation.
const std::string kUnitTrianglePolyDump =
    "  Plane (      0.000,       0.000,       1.000)      -0.000\n"
    "  InFront:   0, InBack:   0, OnFront:   0, OnBack:   0, Crossing:   0\n"
    "    (   0.000,    0.000,    0.000) tx( 0.00000,  0.00000), (1.000000, 1.000000, 1.000000)\n"
    "    (   1.000,    0.000,    0.000) tx( 0.00000,  0.00000), (1.000000, 1.000000, 1.000000)\n"
    "    (   0.000,    1.000,    0.000) tx( 0.00000,  0.00000), (1.000000, 1.000000, 1.000000)\n";
}  // namespace

// Built at run time, so static initialisers in other source files must not read it; test bodies
// can.
const std::string kUnitTriangleLog = "PolyList with 1 polys\n" + kUnitTrianglePolyDump +
                                     "Plane of best splitter [0]: (0.000000, 0.000000, 1.000000) x -0.000000\n"
                                     "Side of poly [    0]: 2 (xdOnFront)\n"
                                     "The polylists/bspnodes after sorting contain:\n"
                                     "--BSPNode::infront---\n"
                                     "--BSPNode::inback----\n"
                                     "--PolyList::onfront--\n"
                                     "PolyList with 1 polys\n" +
                                     kUnitTrianglePolyDump +
                                     "--PolyList::onback---\n"
                                     "##    0    1    0    0 ##\n";

Words& Words::i(int64_t value) {
    // Keeps the low 32 bits: -1 becomes 0xFFFFFFFF, and larger values lose their upper half
    // silently.
    test::appendWord(bytes_, static_cast<uint32_t>(value));
    return *this;
}

Words& Words::f(float value) { return i(test::fw(value)); }

// Adds no padding or length, so text that is not a multiple of four bytes long shifts the words
// after it. Embedded zero bytes are kept.
Words& Words::raw(const std::string& text) {
    bytes_ += text;
    return *this;
}

// Takes four words, a zero before the coordinates: vertex(2, 2, 1) appends 0, 2, 2, 1.
Words& Words::vertex(float x, float y, float z) { return f(0).f(x).f(y).f(z); }

Words& Words::plane(float a, float b, float c, float d) { return f(a).f(b).f(c).f(d); }

::testing::AssertionResult sameBytes(const std::string& actual, const Words& expected) {
    const std::string& want = expected.bytes();
    if (actual == want) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < want.size() && actual[at] == want[at]) ++at;
    // Rounds down to the start of the word: a difference at byte 14 is reported at 12.
    at &= ~size_t(3);
    std::ostringstream msg;
    msg << "length " << actual.size() << " (expected " << want.size() << "); first difference in the word at offset "
        << at;
    // Each side is shown only if it has a whole word there, so a file cut short at that point
    // prints just the expected one.
    if (at + 4 <= actual.size()) msg << ": got 0x" << std::hex << test::wordAt(actual, at);
    if (at + 4 <= want.size()) msg << ", expected 0x" << std::hex << test::wordAt(want, at);
    return ::testing::AssertionFailure() << msg.str();
}

}  // namespace ase2bzm::e2e
