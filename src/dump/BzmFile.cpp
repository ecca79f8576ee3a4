// Takes a BZM file apart: container layout, string table, a walk of the node records, and the trees read back.
#include "dump/BzmFile.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "nodes/RecordLayout.h"
#include "output/RecordIO.h"

namespace ase2bzm::dump {

namespace {

// Turns the raw bytes of a BZM file into a BzmFile in fixed stages: header, section chain, pools,
// strings, the PRIM and HAND words, a walk of the node records, and last the reading of the trees.
// Each stage relies on fields that earlier ones set, and LoadBzm returns once one leaves a fatal
// problem. Findings go through BzmFile::Report as damage, warning or fatal problem. The walk tests
// offsets, sizes, cycles and shared children on the raw words, so the trees are read only from
// records that passed it.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    // Longer results are cut to 511 characters and the closing zero. Text of unbounded length,
    // such as a name from the string table, is therefore joined outside this function, as
    // ReadPrimAndHand does.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Damage that does not stop the reading; `warning` keeps its default of false, which makes --check
// fail.
void Note(BzmFile& file, std::string text) { file.Report(Problem{false, std::move(text)}); }
// A file with nothing but these still ends with "ok" under --check.
void Warn(BzmFile& file, std::string text) { file.Report(Problem{false, std::move(text), true}); }
// Only records the problem, it does not leave the caller: a return has to follow, and nothing may
// be reported after it, because Fatal() looks at the last entry alone.
void Stop(BzmFile& file, std::string text) { file.Report(Problem{true, std::move(text)}); }

// Canonical position of each section in the file; -1 for tags that do not belong there.
int SectionRank(int32_t tag) {
    // The rank is also the index into the array of first sections in ReadSections, so a further
    // section kind needs a larger array there.
    switch (tag) {
        case kTagXYZS: return 0;
        case kTagPLAN: return 1;
        case kTagSTRN: return 2;
        case kTagPRIM: return 3;
        case kTagHAND: return 4;
        default: return -1;
    }
}

// The two length tests come first: they let later code keep file offsets in int32_t and read bytes
// 0 to 11 without another test.
void ReadHeader(BzmFile& file) {
    const int64_t length = static_cast<int64_t>(file.bytes.size());
    if (length > INT32_MAX) {
        Stop(file, Format("file of %lld bytes is too large for 32-bit offsets", static_cast<long long>(length)));
        return;
    }
    if (length < 12) {
        Stop(file, Format("truncated: %lld bytes, shorter than the 12-byte header", static_cast<long long>(length)));
        return;
    }
    file.magic = WordAt(&file.bytes[0]);
    file.version = WordAt(&file.bytes[4]);
    file.sizeField = WordAt(&file.bytes[8]);
    if (file.magic != kTagBZM4) {
        Stop(file, Format("wrong magic %s (0x%08X), expected 'BZM4'", TagName(file.magic).c_str(),
                          static_cast<unsigned>(file.magic)));
        return;
    }
    // A wrong version or size is not fatal, since the sections are bounded by the real byte count
    // and not by sizeField.
    if (file.version != 1) Note(file, Format("version word is %d, expected 1", file.version));
    // The field counts what follows the header: a file of 112 bytes must hold 100 here.
    if (static_cast<int64_t>(file.sizeField) != length - 12)
        Note(file, Format("size field is %d, but %lld bytes follow the header", file.sizeField,
                          static_cast<long long>(length - 12)));
}

// Works in two passes: the first follows the chain of headers and stores every section, the second
// picks the first one of each known kind. The pointers taken then point into file.sections, so
// that vector must not grow afterwards. Returning the file by move leaves them valid, because a
// moved vector keeps its elements in place.
void ReadSections(BzmFile& file) {
    const int64_t length = static_cast<int64_t>(file.bytes.size());
    int64_t pos = 12;
    while (pos < length) {
        // The chain ends properly only when pos lands exactly on the file length; a rest of 1 to
        // 11 bytes cannot hold a header.
        if (length - pos < 12) {
            Stop(file, Format("truncated section header at file offset %lld: %lld bytes left",
                              static_cast<long long>(pos), static_cast<long long>(length - pos)));
            return;
        }
        Section s;
        s.at = static_cast<int32_t>(pos);
        s.tag = WordAt(&file.bytes[pos]);
        s.zero = WordAt(&file.bytes[pos + 4]);
        s.size = WordAt(&file.bytes[pos + 8]);
        const std::string tag = TagName(s.tag);
        // Must come before Span is used: a size of -16 would give a span of 0, and the loop would
        // never advance.
        if (s.size < 0) {
            Stop(file, Format("section %s at file offset %lld has a negative size %d", tag.c_str(),
                              static_cast<long long>(pos), s.size));
            return;
        }
        // Span counts header, data and padding: a size of 5 takes 12 + 8 = 20 bytes. With 18 bytes
        // left the data still fits but its padding does not, and dataFits chooses the wording for
        // that case.
        if (s.Span() > length - pos) {
            const bool dataFits = s.size <= length - s.DataAt();
            Stop(file, Format("section %s at file offset %lld: %s of %d bytes run%s past the end of the file "
                              "(%lld bytes)",
                              tag.c_str(), static_cast<long long>(pos), dataFits ? "its padding after data" : "data",
                              s.size, dataFits ? "s" : "", static_cast<long long>(length)));
            return;
        }
        if (s.zero != 0)
            Note(file, Format("section %s at file offset %lld: second header word is %d, expected 0", tag.c_str(),
                              static_cast<long long>(pos), s.zero));
        file.sections.push_back(s);
        pos += s.Span();
    }

    int lastRank = -1;
    const Section* first[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    for (const Section& s : file.sections) {
        const int rank = SectionRank(s.tag);
        const std::string tag = TagName(s.tag);
        // An unknown or repeated section stays in file.sections but gets no pointer, so the later
        // stages do not read it and it has no part in the order test.
        if (rank < 0) {
            Note(file, Format("unexpected section %s at file offset %lld", tag.c_str(), static_cast<long long>(s.at)));
            continue;
        }
        if (first[rank]) {
            Note(file, Format("second %s section at file offset %lld", tag.c_str(), static_cast<long long>(s.at)));
            continue;
        }
        // Order is judged against the highest rank so far: XYZS, PRIM, PLAN have the ranks 0, 3,
        // 1, so PLAN is reported and lastRank stays 3.
        if (rank < lastRank)
            Note(file,
                 Format("section %s at file offset %lld is out of order", tag.c_str(), static_cast<long long>(s.at)));
        first[rank] = &s;
        if (rank > lastRank) lastRank = rank;
    }
    file.xyzs = first[0];
    file.plan = first[1];
    file.strn = first[2];
    file.prim = first[3];
    file.hand = first[4];
    if (!file.xyzs) Note(file, "no XYZS section");
    if (!file.plan) Note(file, "no PLAN section");
    if (!file.strn) Note(file, "no STRN section");
    // The one section that cannot be missing: PrimData follows its pointer without a test, while
    // the stages for the others test theirs for null.
    if (!file.prim) Stop(file, "no PRIM section");
}

// The entries of a pool of four floats each that hold a value that is not a finite number: how many, and the
// position of the first.
struct NonFinite {
    int32_t count = 0;
    int32_t first = -1;
};

// One bad value marks its whole entry, so the count is in entries, not in values. `entries` must
// be no more than the pool's size divided by 16, which keeps the reads inside the section.
NonFinite NonFiniteEntries(const BzmFile& file, const Section& pool, int32_t entries) {
    NonFinite found;
    const unsigned char* data = file.bytes.data() + pool.DataAt();
    for (int32_t i = 0; i < entries; ++i) {
        bool finite = true;
        for (int k = 0; k < 4; ++k) {
            float value;
            // The third value of entry 2 lies at 16 * 2 + 4 * 2 = 40. Its bits are copied into the
            // float, because reading them through a float pointer would break the aliasing rules
            // and could be misaligned.
            const int32_t word = WordAt(data + 16 * static_cast<size_t>(i) + 4 * static_cast<size_t>(k));
            std::memcpy(&value, &word, sizeof value);
            finite = finite && std::isfinite(value);
        }
        if (finite) continue;
        // The test sees the count before it is raised, so only the first bad entry sets the
        // position.
        if (found.count++ == 0) found.first = i;
    }
    return found;
}

// Sets the counts that the record walk tests its indices against. Without the section a count
// stays 0, and then no index into that pool is in range.
void ReadPools(BzmFile& file) {
    if (file.xyzs) {
        if (file.xyzs->size % 16 != 0) Note(file, Format("XYZS size %d is no multiple of 16", file.xyzs->size));
        // A remainder is dropped: a size of 40 gives 2 vertices, and the last 8 bytes are not
        // looked at.
        file.vertexCount = file.xyzs->size / 16;
        // The converter never pools a vertex that is not a finite number: such an entry is damage.
        if (const NonFinite bad = NonFiniteEntries(file, *file.xyzs, file.vertexCount); bad.count > 0)
            Note(file, Format("XYZS: %d %s a value that is not a finite number, the first at position %d", bad.count,
                              bad.count == 1 ? "vertex holds" : "vertices hold", bad.first));
    }
    if (file.plan) {
        if (file.plan->size % 16 != 0) Note(file, Format("PLAN size %d is no multiple of 16", file.plan->size));
        file.planeCount = file.plan->size / 16;
        // Collision planes are pooled as the scene gave them, whatever their values.
        if (const NonFinite bad = NonFiniteEntries(file, *file.plan, file.planeCount); bad.count > 0)
            Warn(file, Format("PLAN: %d %s a value that is not a finite number, the first at position %d", bad.count,
                              bad.count == 1 ? "plane holds" : "planes hold", bad.first));
    }
}

// Splits the data at its zero bytes and appends the texts to file.strings in file order. It has to
// run before ReadPrimAndHand and the walk, which look up string ids there.
void ReadStrings(BzmFile& file) {
    if (!file.strn) return;
    const Section& s = *file.strn;
    const unsigned char* data = file.bytes.data() + s.DataAt();
    const int32_t size = s.size;
    // Without this return textEnd would be -1 and serve as an index further down.
    if (size == 0) {
        Note(file, "STRN data is empty: no end mark");
        return;
    }
    // Texts fill the data up to the end mark, each closed by a zero byte.
    const int32_t textEnd = size - 1;
    // `start` is the byte offset reported as the text's id. For the six bytes 'a', 'b', 0, 'c', 0,
    // 0x7F textEnd is 5, texts start at 0 and 3, and the loop ends with start at 5.
    int32_t start = 0;
    while (start < textEnd) {
        int32_t end = start;
        while (end < textEnd && data[end] != 0) ++end;
        const std::string text(reinterpret_cast<const char*>(data + start), static_cast<size_t>(end - start));
        // The unclosed text is appended all the same; start then becomes textEnd + 1, which ends
        // the loop too.
        if (end == textEnd) Note(file, Format("STRN text at id %d has no zero byte before the end mark", start));
        // Two zero bytes in a row give an empty text, which is appended like the others.
        file.strings.Append(text.c_str());
        start = end + 1;
    }
    if (data[textEnd] != 0x7F)
        Note(file, Format("STRN end mark at file offset %lld is 0x%02X, expected 0x7F",
                          static_cast<long long>(s.DataAt() + textEnd), data[textEnd]));
    // Span less the 12 header bytes is the padded length: for a size of 5 it is 8, so bytes 5 to 7
    // are tested. ReadSections has made sure that they lie within the file.
    for (int64_t i = size; i < s.Span() - 12; ++i) {
        if (data[i] != 0x20) {
            Note(file, Format("STRN padding byte at file offset %lld is 0x%02X, expected 0x20",
                              static_cast<long long>(s.DataAt() + i), data[i]));
            break;
        }
    }
}

// A null from Get is taken to mean that no text starts at this id.
bool NamesString(const GStringList& strings, int32_t id) { return strings.Get(id) != nullptr; }

// Needs file.prim set. Only a PRIM section too short for its root offset is fatal; a missing or
// short HAND leaves hasCollisionRoot false, and the collision tree is then neither walked nor
// read.
void ReadPrimAndHand(BzmFile& file) {
    const Section& p = *file.prim;
    if (p.size < 4) {
        Stop(file, Format("PRIM data of %d bytes has no root-offset word", p.size));
        return;
    }
    if (p.size % 4 != 0) Note(file, Format("PRIM size %d is no multiple of 4", p.size));
    file.primSize = p.size;
    file.rootOffset = WordAt(file.PrimData());
    if (!file.hand) return;
    const Section& h = *file.hand;
    if (h.size != kHandDataSize) Note(file, Format("HAND size is %d, expected %d", h.size, kHandDataSize));
    // A HAND section that is too long is noted above, but its first two words are still used.
    if (h.size < kHandDataSize) return;
    file.handStringId = WordAt(&file.bytes[h.DataAt()]);
    file.collisionRoot = WordAt(&file.bytes[h.DataAt() + 4]);
    file.hasCollisionRoot = true;
    const GString* name = file.strings.Get(file.handStringId);
    if (!name)
        Note(file, Format("HAND string id %d names no string start", file.handStringId));
    else if (name->text != "collision")
        Note(file, "HAND string id " + std::to_string(file.handStringId) + " names '" + Printable(name->text) +
                       "', expected 'collision'");
}

// What a record holds, taken from its raw words: its size and the words that refer elsewhere.
struct Layout {
    int64_t size = 0;
    std::vector<int32_t> children;  // child offsets in reading order
    // The flags tell whether a plane or string word exists, as 0 is a possible value for both.
    int32_t plane = 0;
    bool hasPlane = false;
    std::vector<int32_t> vertices;
    int32_t stringId = 0;
    bool hasString = false;
};

// Visits records depth first over the raw PRIM words. One walker has to serve both roots: state_
// lasts from one Walk to the next, so a record that both trees refer to is found to be shared.
// primSize_ must stay declared before state_, whose size is taken from it.
class RecordWalker {
public:
    explicit RecordWalker(BzmFile& file)
        : file_(file), prim_(file.PrimData()), primSize_(file.primSize), state_(static_cast<size_t>(primSize_), 0) {}

    // Walks the tree under one root reference; false after a fatal problem.
    bool Walk(int32_t rootRef, const std::string& what) {
        Frame top;
        if (!Enter(rootRef, -1, what, top)) return false;
        // The root names no record, which Enter has reported unless it is -1; that is not fatal.
        if (top.record < 0) return true;
        // A stack of its own instead of recursion, so that deep nesting in the file cannot exhaust
        // the call stack here.
        std::vector<Frame> stack;
        stack.push_back(std::move(top));
        while (!stack.empty()) {
            // The push_back at the end of the loop may move the frames, so this reference must not
            // be used after it.
            Frame& frame = stack.back();
            if (frame.next == frame.children.size()) {
                // A record is done only when its whole subtree is. Until then it counts as open,
                // which lets Enter tell a cycle from a shared child.
                state_[static_cast<size_t>(frame.offset)] = kDone;
                stack.pop_back();
                continue;
            }
            const int32_t ref = frame.children[frame.next++];
            const int32_t from = frame.offset;
            Frame child;
            if (!Enter(ref, from, "", child)) return false;
            if (child.record >= 0) stack.push_back(std::move(child));
        }
        return true;
    }

private:
    static constexpr unsigned char kOpen = 1, kDone = 2;

    // A record whose children are being visited; `next` is the position at which the walk resumes
    // once a child's subtree is finished.
    struct Frame {
        int32_t offset = 0;
        int record = -1;
        std::vector<int32_t> children;
        size_t next = 0;
    };

    // Has no bounds test: the caller must first make sure that four bytes are left at `at`, as
    // Enter and Describe do.
    int32_t Word(int64_t at) const { return WordAt(prim_ + at); }
    int64_t Left(int64_t at) const { return primSize_ - at; }

    // The layout of the record at `at`, whose type code has a class; false (after a fatal problem)
    // when the record runs past the end of the PRIM data.
    bool Describe(int32_t at, const RecordLayout& record, Layout& out) {
        const int32_t type = record.type;
        // The fixed part is tested first, because the count or kind word is read before the full
        // size is known.
        if (!FitsOrStop(at, type, record.fixed)) return false;
        int32_t n = 0;
        if (record.HasEntries()) {
            n = Word(at + record.countAt);
            // The count comes from the file, so it is tested against the bytes left before it sets
            // a size or drives a loop.
            const std::string problem = CountProblem(record, at, n, Left(at));
            if (!problem.empty()) {
                Stop(file_, problem);
                return false;
            }
        }
        out.size = record.Size(n);
        if (record.kindAt >= 0) {
            const int32_t kind = Word(at + record.kindAt);
            // The kind decides the real size and replaces the one computed above, so the fit has
            // to be tested again before the string id is read.
            out.size = MaterialSize(kind);
            if (!FitsOrStop(at, type, out.size)) return false;
            if (MaterialHasString(kind)) {
                out.stringId = Word(at + kMaterialStringAt);
                out.hasString = true;
            }
        }
        // Slots go before entry children; the walk descends in this order, file.records gets it
        // too, and CheckReferences picks a child by its position.
        for (int i = 0; i < record.slotCount; ++i) out.children.push_back(Word(at + record.slotAt + 4 * i));
        if (record.childColumn >= 0)
            for (int32_t i = 0; i < n; ++i) out.children.push_back(Word(at + record.EntryChildAt(n, i)));
        if (record.planeAt >= 0) {
            out.plane = Word(at + record.planeAt);
            out.hasPlane = true;
        }
        // A negative word offset marks an unused place in the layout.
        for (int32_t word : record.vertexWords)
            if (word >= 0) out.vertices.push_back(Word(at + word));
        if (record.vertexColumn >= 0)
            for (int32_t i = 0; i < n; ++i)
                out.vertices.push_back(Word(at + record.ColumnAt(record.vertexColumn, n, i)));
        return true;
    }

    bool FitsOrStop(int32_t at, int32_t type, int64_t size) {
        const std::string problem = FitProblem(type, at, size, Left(at));
        if (problem.empty()) return true;
        Stop(file_, problem);
        return false;
    }

    // Bad indices and string ids are noted, not fatal, because the walk does not follow them.
    // Child offsets are tested in Enter instead, when they are followed.
    void CheckReferences(int32_t at, int32_t type, const Layout& layout) {
        if (layout.hasPlane && (layout.plane < 0 || layout.plane >= file_.planeCount)) {
            // A Node8 without polygons facing with its plane has no plane of its own.
            const bool planeless8 = type == 0x8 && layout.plane == -1 && layout.children[1] == -1;
            if (!planeless8)
                Note(file_, Format("%s at PRIM offset %d: plane index %d outside the plane pool, which holds %d",
                                   TypeName(type), at, layout.plane, file_.planeCount));
        }
        // One problem per record, however many vertices are wrong: with a pool of 10, the indices
        // 3, 99, 98 report 99 as entry 1 "and 1 more".
        int bad = 0;
        size_t firstBad = 0;
        for (size_t i = 0; i < layout.vertices.size(); ++i) {
            const int32_t v = layout.vertices[i];
            if (v >= 0 && v < file_.vertexCount) continue;
            if (bad++ == 0) firstBad = i;
        }
        if (bad > 0)
            Note(file_, Format("%s at PRIM offset %d: vertex index %d (entry %zu) outside the vertex pool, which "
                               "holds %d%s",
                               TypeName(type), at, layout.vertices[firstBad], firstBad, file_.vertexCount,
                               bad > 1 ? Format(", and %d more", bad - 1).c_str() : ""));
        if (layout.hasString && !NamesString(file_.strings, layout.stringId))
            Note(file_, Format("%s at PRIM offset %d: string id %d names no string start", TypeName(type), at,
                               layout.stringId));
    }

    // Checks one reference and, when it names a record, opens a frame for it. False after a fatal problem;
    // `frame.record` stays -1 when the reference names no record. `rootText` names a root reference;
    // a child reference (from >= 0) is named after its parent, built only when a problem needs it.
    bool Enter(int32_t ref, int32_t from, const std::string& rootText, Frame& frame) {
        // An empty reference, which is no problem.
        if (ref == -1) return true;
        const auto what = [&] {
            return from < 0 ? rootText
                            : Format("child offset %d of the %s at PRIM offset %d", ref, TypeName(Word(from)), from);
        };
        // Bytes 0 to 3 hold the root offset, so no record starts before 4. This test must precede
        // any use of ref as an index into prim_ or state_.
        if (ref < 4 || ref >= primSize_) {
            Stop(file_,
                 Format("%s lies outside the node records of the PRIM data (4 to %d)", what().c_str(), primSize_ - 1));
            return false;
        }
        // Offsets need not be multiples of 4: with 42 bytes of PRIM data, offset 39 passes the
        // range test but has only 3 bytes left, too few for a type word.
        if (Left(ref) < 4) {
            Stop(file_, Format("%s: the record there is cut off by the end of the PRIM data", what().c_str()));
            return false;
        }
        const int32_t type = Word(ref);
        // For a zero or unknown type neither size nor children can be told, so this branch ends
        // here while the walk goes on with the siblings.
        if (type == 0) {
            Note(file_, Format("%s names no record (its type word is 0)", what().c_str()));
            return true;
        }
        const RecordLayout* record = LayoutOf(type);
        if (record == nullptr) {
            Note(file_, Format("%s names an unknown type code 0x%X", what().c_str(), static_cast<unsigned>(type)));
            return true;
        }
        // If A holds B and B holds A, A is still open when met again; if A holds B twice, B is
        // already done the second time. Both are fatal, so ReadTrees is not reached. Records are
        // known by their start offset alone, so one that starts inside another is not noticed
        // here.
        const unsigned char state = state_[static_cast<size_t>(ref)];
        if (state == kOpen) {
            Stop(file_, Format("%s refers back to an enclosing record: a cycle", what().c_str()));
            return false;
        }
        if (state == kDone) {
            Stop(file_, Format("%s refers to a record already reached: a shared child", what().c_str()));
            return false;
        }
        Layout layout;
        // Comes before the record is listed, so file.records holds no record that failed its size
        // test.
        if (!Describe(ref, *record, layout)) return false;
        CheckReferences(ref, type, layout);
        state_[static_cast<size_t>(ref)] = kOpen;
        // A parent is listed before its children, so the first record a walk adds is its root.
        file_.records.push_back(Record{ref, type, static_cast<int32_t>(layout.size), from});
        frame.offset = ref;
        frame.record = static_cast<int>(file_.records.size()) - 1;
        frame.children = std::move(layout.children);
        return true;
    }

    BzmFile& file_;
    // Points into file_.bytes, which must not change while the walker is in use.
    const unsigned char* prim_;
    int32_t primSize_;
    // One state for each PRIM byte, since a record may start at any offset from 4 on; 0 means not
    // reached.
    std::vector<unsigned char> state_;
};

// Builds the Node objects once both walks have ended without a fatal problem. A failure of the
// reader itself still becomes one here.
void ReadTrees(BzmFile& file) {
    // Reading sees the PRIM data alone, so that no reference can reach into another section.
    ByteReader reader(std::vector<unsigned char>(file.PrimData(), file.PrimData() + file.primSize));
    reader.reportUnknownTypes = false;  // the walk has already reported unknown type codes
    GStringList* strings = &file.strings;
    file.root = ReadChild(reader, 0, file.rootOffset, strings);
    // After a failure in the main tree the collision tree is not tried.
    if (file.hasCollisionRoot && reader.Ok()) file.collision = ReadChild(reader, 0, file.collisionRoot, strings);
    if (!reader.Ok()) Stop(file, "reading the node tree failed: " + reader.Error());
}

}  // namespace

void BzmFile::Report(Problem problem) {
    // A fatal problem ignores the limit, because Fatal() must find it as the last entry: with 1000
    // kept, another note is only counted, but a Stop becomes entry 1001.
    if (problem.fatal || problems.size() < kProblemsKept) {
        problems.push_back(std::move(problem));
    } else {
        // Counted apart, since damage alone makes --check fail.
        ++(problem.warning ? warningsNotKept : damageNotKept);
    }
}

// Four bytes must be readable at p, at any alignment. The bytes are widened to unsigned first, so
// that the shift by 24 cannot overflow a signed int; four bytes of 0xFF give -1.
int32_t WordAt(const unsigned char* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char ch : text) {
        // The backslash is escaped too, as \x5C, so that an escape in the result cannot be
        // confused with the same characters in the text.
        if (ch >= 0x20 && ch < 0x7F && ch != '\\') {
            out += static_cast<char>(ch);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", ch);
            out += escaped;
        }
    }
    return out;
}

// Printable runs first, so control bytes arrive here as plain characters. The apostrophe passes
// unchanged, so an attribute value made from this needs double quotes.
std::string MarkupEscaped(const std::string& text) {
    std::string out;
    for (const char ch : Printable(text)) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += ch;
        }
    }
    return out;
}

// Letters are taken from the high byte down: 0x41424344 gives 'ABCD'. A single unprintable byte
// turns the whole tag into hex.
std::string TagName(int32_t tag) {
    std::string name = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const unsigned char ch = static_cast<unsigned char>(static_cast<uint32_t>(tag) >> shift);
        if (ch < 0x20 || ch > 0x7E) return Format("0x%08X", static_cast<unsigned>(tag));
        name += static_cast<char>(ch);
    }
    return name + "'";
}

// After a fatal problem the file is returned with only part of its fields filled, so a caller has
// to test Fatal() before using the trees.
BzmFile LoadBzm(std::string name, std::vector<unsigned char> bytes) {
    BzmFile file;
    file.name = std::move(name);
    file.bytes = std::move(bytes);
    ReadHeader(file);
    if (file.Fatal()) return file;
    ReadSections(file);
    if (file.Fatal()) return file;
    ReadPools(file);
    ReadStrings(file);
    ReadPrimAndHand(file);
    if (file.Fatal()) return file;
    RecordWalker walker(file);
    // Walk returns false only after it has reported a fatal problem, so nothing needs adding here.
    if (!walker.Walk(file.rootOffset, Format("root offset %d", file.rootOffset))) return file;
    if (file.hasCollisionRoot) {
        // Enter would accept -1 silently as an empty reference, so it is reported here.
        if (file.collisionRoot == -1) {
            Note(file, "HAND names no collision root (offset -1)");
        } else {
            // This is the index the collision root will get. If the list does not grow, the offset
            // named no record and there is no type to test.
            const size_t before = file.records.size();
            if (!walker.Walk(file.collisionRoot, Format("HAND root offset %d", file.collisionRoot))) return file;
            if (file.records.size() > before && file.records[before].type != 0x4)
                Note(file, Format("HAND root at PRIM offset %d is a %s, not a Node4 group", file.collisionRoot,
                                  TypeName(file.records[before].type)));
        }
    }
    ReadTrees(file);
    return file;
}

}  // namespace ase2bzm::dump
