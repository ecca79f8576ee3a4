// The record layout table of every node class, and the size and count checks built on it.
#include "nodes/RecordLayout.h"

namespace ase2bzm {

namespace {

// Sets only the type, name and fixed byte count; every other field keeps its struct default, where
// -1 means the record has no such word or column. The builders below start from this and fill in
// what their shape adds.
constexpr RecordLayout Fixed(int32_t type, const char* name, int32_t size) {
    RecordLayout l;
    l.type = type;
    l.name = name;
    l.fixed = size;
    return l;
}

// `fixed` has to include the count word itself, since entries start right at `fixed`: a count at
// byte 4 goes with 8 fixed bytes. A column width of 0 adds nothing to an entry, so unused columns
// drop out of the size and position sums.
constexpr RecordLayout Counted(int32_t type, const char* name, int32_t fixed, int32_t countAt, const char* entries,
                               std::array<int32_t, 3> columns) {
    RecordLayout l = Fixed(type, name, fixed);
    l.countAt = countAt;
    l.entryName = entries;
    l.columns = columns;
    return l;
}

// Type, plane position, then one child reference per slot.
constexpr RecordLayout PlaneRecord(int32_t type, const char* name, int32_t slots) {
    // Four slots give 8 + 16 = 24 bytes, with the references at bytes 8, 12, 16 and 20.
    RecordLayout l = Fixed(type, name, 8 + 4 * slots);
    l.planeAt = 4;
    l.slotCount = slots;
    l.slotAt = 8;
    return l;
}

// The single entry column is itself the child reference, so childInEntry stays 0. With three
// children the record takes 8 + 3 * 4 = 20 bytes and the last reference lies at byte 16.
constexpr RecordLayout Group() {
    RecordLayout l = Counted(0x4, "Node4", 8, 4, "children", {4, 0, 0});
    l.childColumn = 0;
    return l;
}

constexpr RecordLayout Material() {
    // These 12 bytes are the words every kind has. What a kind adds is not in the layout's own
    // Size(); MaterialSize() gives the full length.
    RecordLayout l = Fixed(0x5, "Node5", 12);
    l.kindAt = 8;
    l.slotCount = 1;
    l.slotAt = 4;
    return l;
}

// Type, three parameter words, n, then one entry per branch: a float value and a child reference.
constexpr RecordLayout Branches() {
    RecordLayout l = Counted(0x11, "Node11", 20, 16, "branches", {8, 0, 0});
    l.childColumn = 0;
    // The reference follows the four-byte value inside each eight-byte entry, so entry 1 has its
    // child at 20 + 8 + 4 = 32.
    l.childInEntry = 4;
    return l;
}

constexpr RecordLayout Segment() {
    RecordLayout l = Fixed(0x815, "Node815", 16);
    // Both vertex positions are fixed words here, not an entry column, so vertexColumn stays -1
    // and a walk over vertex references has to look at vertexWords too.
    l.vertexWords = {8, 12};
    return l;
}

// Type, param, n, then a column of vertex positions and `values` further columns of words.
constexpr RecordLayout VertexList(int32_t type, const char* name, int values) {
    // With two value columns and n = 3, positions start at byte 12, the values at 24 and 36, and
    // the record ends at 48.
    RecordLayout l = Counted(type, name, 12, 8, "entries", {4, values >= 1 ? 4 : 0, values >= 2 ? 4 : 0});
    l.vertexColumn = 0;
    return l;
}

// Type, 0, colour or param, n, then the texture pairs, the vertex positions and maybe a third column.
constexpr RecordLayout Polygon(int32_t type, const char* name, bool thirdColumn) {
    // For three corners the pairs start at byte 16, the vertex positions at 40 and a third column
    // at 52, 64 bytes in all; without the third column the record ends at 52.
    RecordLayout l = Counted(type, name, 16, 12, "corners", {8, 4, thirdColumn ? 4 : 0});
    l.vertexColumn = 1;
    return l;
}

constexpr RecordLayout kGroup = Group();
constexpr RecordLayout kMaterial = Material();
constexpr RecordLayout kNode6 = PlaneRecord(0x6, "Node6", 1);
constexpr RecordLayout kNode8 = PlaneRecord(0x8, "Node8", 4);
constexpr RecordLayout kNode9 = PlaneRecord(0x9, "Node9", 3);
constexpr RecordLayout kNodeB = PlaneRecord(0xB, "NodeB", 2);
constexpr RecordLayout kNumbers = Counted(0x10, "Node10", 8, 4, "numbers", {4, 0, 0});
constexpr RecordLayout kBranches = Branches();
constexpr RecordLayout kSegment = Segment();
constexpr RecordLayout kNode81B = VertexList(0x81B, "Node81B", 0);
constexpr RecordLayout kNode81C = VertexList(0x81C, "Node81C", 1);
constexpr RecordLayout kNode81D = VertexList(0x81D, "Node81D", 1);
constexpr RecordLayout kNode81E = VertexList(0x81E, "Node81E", 2);
constexpr RecordLayout kNode81F = Polygon(0x81F, "Node81F", false);
constexpr RecordLayout kNode820 = Polygon(0x820, "Node820", true);
constexpr RecordLayout kNode821 = Polygon(0x821, "Node821", true);

}  // namespace

// The pointers lead to constants that live as long as the program, so callers may keep them and
// must not free them. The vertex-list and polygon readers dereference the result untested, so a
// class that reads this way needs its case here.
const RecordLayout* LayoutOf(int32_t type) {
    switch (type) {
        case 0x4: return &kGroup;
        case 0x5: return &kMaterial;
        case 0x6: return &kNode6;
        case 0x8: return &kNode8;
        case 0x9: return &kNode9;
        case 0xB: return &kNodeB;
        case 0x10: return &kNumbers;
        case 0x11: return &kBranches;
        case 0x815: return &kSegment;
        case 0x81B: return &kNode81B;
        case 0x81C: return &kNode81C;
        case 0x81D: return &kNode81D;
        case 0x81E: return &kNode81E;
        case 0x81F: return &kNode81F;
        case 0x820: return &kNode820;
        case 0x821: return &kNode821;
        default: return nullptr;
    }
}

const char* TypeName(int32_t type) {
    const RecordLayout* layout = LayoutOf(type);
    // An empty string, not null, for unknown codes: FitProblem builds a std::string from the
    // result, which a null pointer would break.
    return layout ? layout->name : "";
}

// Has to agree with MaterialHasString and MaterialHasClass, one word for each that holds: kind 5
// has both, so 12 + 4 + 4 = 20.
int32_t MaterialSize(int32_t kind) {
    switch (kind) {
        case 1:
        case 4: return 16;
        case 5: return 20;
        default: return 12;
    }
}

std::string FitProblem(int32_t type, int32_t at, int64_t size, int64_t left) {
    // A record that ends exactly where the data ends still fits.
    if (size <= left) return {};
    return std::string(TypeName(type)) + " record at PRIM offset " + std::to_string(at) + " needs " +
           std::to_string(size) + " bytes, but the PRIM data has " + std::to_string(left) + " left";
}

std::string CountProblem(const RecordLayout& layout, int32_t at, int32_t n, int64_t left) {
    const std::string where = std::string(layout.name) + " at PRIM offset " + std::to_string(at) + " claims ";
    // Tested before the size is worked out, because a negative count shrinks it: -1 entries of a
    // Node81B would come to 12 - 4 = 8 bytes and could pass as fitting.
    if (n < 0) return where + "a negative number of " + layout.entryName + " (" + std::to_string(n) + ")";
    // Computed in 64 bits, so a huge claimed count cannot wrap round to a small size.
    const int64_t size = layout.Size(n);
    if (size <= left) return {};
    return where + std::to_string(n) + " " + layout.entryName + ": " + std::to_string(size) +
           " bytes, but the PRIM data has " + std::to_string(left) + " left";
}

}  // namespace ase2bzm
