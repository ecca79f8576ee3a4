// Printing of a loaded BZM file: header, sections, and both trees in the node classes' full dump.
#include "dump/BzmDump.h"

#include <string>

#include "core/RunContext.h"
#include "output/RecordIO.h"

namespace ase2bzm::dump {

namespace {

void DumpSection(const BzmFile& file, const Section& s) {
    const std::string tag = TagName(s.tag);
    const long long at = static_cast<long long>(s.at);
    // Sections are told apart by address, so `s` must be the element of file.sections itself; a
    // copy would be shown as not read. A second section with a known tag also fails this test,
    // because ReadSections keeps the first one.
    const bool used = &s == file.xyzs || &s == file.plan || &s == file.strn || &s == file.prim || &s == file.hand;
    if (!used) {
        outf("section %s at file offset %lld: size %d, not read\n", tag.c_str(), at, s.size);
    } else if (s.tag == kTagXYZS) {
        outf("section %s at file offset %lld: size %d, vertices: %d\n", tag.c_str(), at, s.size, file.vertexCount);
    } else if (s.tag == kTagPLAN) {
        outf("section %s at file offset %lld: size %d, planes: %d\n", tag.c_str(), at, s.size, file.planeCount);
    } else if (s.tag == kTagSTRN) {
        // The span includes the 12-byte section header, so subtracting 12 leaves the data with its
        // padding.
        outf("section %s at file offset %lld: size %d (%lld with padding), strings: %d\n", tag.c_str(), at, s.size,
             static_cast<long long>(s.Span() - 12), file.strings.count());
        for (int i = 0; i < file.strings.count(); ++i) {
            const GString& entry = file.strings.entry(i);
            outf("  string id %6d: '%s'\n", entry.id, Printable(entry.text).c_str());
        }
    } else if (s.tag == kTagPRIM) {
        outf("section %s at file offset %lld: size %d, root offset %d, records: %zu\n", tag.c_str(), at, s.size,
             file.rootOffset, file.records.size());
    } else {
        outf("section %s at file offset %lld: size %d, string id %d, collision root %d\n", tag.c_str(), at, s.size,
             file.handStringId, file.collisionRoot);
    }
}

}  // namespace

void DumpTree(Node* root) {
    // A root is null when loading stopped before ReadTrees ran, so the header and sections of a
    // damaged file can still be shown with "(none)" for the tree.
    if (root == nullptr) {
        outf("(none)\n");
        return;
    }
    root->Dump(DumpStyle::Full);
}

void DumpBzm(const BzmFile& file) {
    outf("%s: %zu bytes\n", file.name.c_str(), file.bytes.size());
    outf("header: magic %s, version %d, size field %d (%zu bytes follow the header)\n", TagName(file.magic).c_str(),
         file.version, file.sizeField, file.bytes.size() - 12);
    for (const Section& s : file.sections) DumpSection(file, s);
    outf("main tree, root at PRIM offset %d:\n", file.rootOffset);
    DumpTree(file.root.get());
    // The test is on the section, not the tree: a HAND section whose tree was not read still gets
    // its heading, followed by "(none)".
    if (file.hand) {
        outf("collision tree, root at PRIM offset %d:\n", file.collisionRoot);
        DumpTree(file.collision.get());
    }
}

}  // namespace ase2bzm::dump
