// Lays out the BZM file and patches the root offset and the file size once the data is written.
#include "driver/BzmWriter.h"

#include <cerrno>

#include "nodes/CollisionTree.h"
#include "nodes/Node.h"
#include "output/Coll.h"
#include "output/GStringList.h"
#include "output/RecordIO.h"
#include "output/ZertexList.h"

namespace ase2bzm {

namespace {
// Both placeholders hold their words' places until WriteBzm seeks back and overwrites them, so a
// file cut short before that still carries them.
constexpr int32_t kSizePlaceholder = static_cast<int32_t>(0xFDECFDECu);
constexpr int32_t kRootPlaceholder = static_cast<int32_t>(0xABCDABCDu);
constexpr int64_t kHeaderBytes = 12;         // BZM4, version, size
constexpr int64_t kSectionHeaderBytes = 12;  // tag, 0, data size
constexpr int64_t kRootWordBytes = 4;        // the PRIM data's root offset
constexpr int64_t kHandBytes = kSectionHeaderBytes + kHandDataSize;
}  // namespace

// With sections of 350 bytes in all, a tree of 100 and no volumes, this gives 12 + 350 + 12 + 4 +
// 100 = 478.
int64_t BzmLayout::FileSize() const {
    return kHeaderBytes + vertexSection + planeSection + stringSection + kSectionHeaderBytes + kRootWordBytes +
           treeSize + (hasVolumes ? collisionSize + kHandBytes : 0);
}

BzmLayout PlanBzm(const ZertexList* vertices, const ZertexList* planes, GStringList* strings, Node* root,
                  const Collisions* collisions, int64_t treeBytes) {
    BzmLayout layout;
    layout.hasVolumes = collisions != nullptr && collisions->Count() > 0;
    // The name must be in the table before its section is measured; added later, it would make
    // stringSection too small and shift the root word's position.
    if (layout.hasVolumes) layout.collisionId = strings->Add("collision");
    layout.vertexSection = vertices->SectionSize();
    layout.planeSection = planes->SectionSize();
    layout.stringSection = strings->SectionSize();
    // Without a node tree the PRIM data still holds its root-offset word, as a missing child.
    layout.treeSize = !root ? 0 : treeBytes >= 0 ? treeBytes : root->TreeSize();
    layout.collisionSize = layout.hasVolumes ? TreeSize(*collisions) : 0;
    return layout;
}

// `out` must be seekable and stand at its start, because the fix-ups seek to absolute positions. A
// non-negative `treeBytes` must equal what the tree writes: the PRIM size and the collision
// offsets are built on it unchecked.
bool WriteBzm(std::FILE* out, ZertexList* vertices, ZertexList* planes, GStringList* strings, Node* root,
              Collisions* collisions, int64_t treeBytes) {
    const BzmLayout layout = PlanBzm(vertices, planes, strings, root, collisions, treeBytes);
    if (!layout.Fits()) {
        errno = EFBIG;
        return false;
    }
    // Within a fitting layout every offset and size below is at most kMaxBzmBytes.
    const auto treeSize = static_cast<int32_t>(layout.treeSize);
    const auto collisionSize = static_cast<int32_t>(layout.collisionSize);
    WriteInt(out, kTagBZM4);
    WriteInt(out, 1);
    WriteInt(out, kSizePlaceholder);
    vertices->Write(out, kTagXYZS);
    planes->Write(out, kTagPLAN);
    strings->Write(out);

    WriteInt(out, kTagPRIM);
    WriteInt(out, 0);
    WriteInt(out, treeSize + 4 + collisionSize);
    const int64_t rootWordAt = kHeaderBytes + layout.vertexSection + layout.planeSection + layout.stringSection +
                               kSectionHeaderBytes;
    WriteInt(out, kRootPlaceholder);
    // Offsets count from the start of the PRIM data, so the main tree begins at 4, just past the
    // root word. A missing tree is stored as -1.
    const int rootOffset = root ? root->Write(out, 4, vertices, planes) : -1;
    if (layout.hasVolumes) {
        // The collision tree follows the main one: a tree of 100 bytes puts it at offset 104.
        int collisionRoot = WriteTree(*collisions, out, treeSize + 4, vertices, planes);
        WriteInt(out, kTagHAND);
        WriteInt(out, 0);
        WriteInt(out, kHandDataSize);
        WriteInt(out, layout.collisionId);
        WriteInt(out, collisionRoot);
    }
    bool ok = std::ferror(out) == 0;
    // The seek stands before `&& ok` so that it runs even after an earlier failure, which `ok`
    // still remembers.
    ok = std::fseek(out, static_cast<long>(rootWordAt), SEEK_SET) == 0 && ok;
    WriteInt(out, rootOffset);
    ok = std::fseek(out, 8, SEEK_SET) == 0 && ok;
    // The size word leaves out the 12 header bytes: a file of 478 bytes stores 466.
    WriteInt(out, static_cast<int32_t>(layout.FileSize() - kHeaderBytes));
    ok = std::fflush(out) == 0 && ok;
    return ok && std::ferror(out) == 0;
}

}  // namespace ase2bzm
