// Lays out the BZM file and writes it front to back, the root offsets and the file size worked out beforehand.
#include "convert/BzmWriter.h"

#include <cerrno>
#include <memory>

#include "nodes/CollisionTree.h"
#include "nodes/Node.h"
#include "output/Coll.h"
#include "output/GStringList.h"
#include "output/RecordIO.h"
#include "output/ZertexList.h"

namespace ase2bzm {

namespace {
constexpr int64_t kHeaderBytes = 12;         // BZM4, version, size
constexpr int64_t kSectionHeaderBytes = 12;  // tag, 0, data size
constexpr int64_t kRootWordBytes = 4;        // the PRIM data's root offset
constexpr int64_t kHandBytes = kSectionHeaderBytes + kHandDataSize;
}  // namespace

int64_t BzmLayout::FileSize() const {
    return kHeaderBytes + vertexSection + planeSection + stringSection + kSectionHeaderBytes + kRootWordBytes +
           treeSize + (hasVolumes ? collisionSize + kHandBytes : 0);
}

BzmLayout PlanBzm(const ZertexList* vertices, const ZertexList* planes, GStringList* strings, Node* root,
                  const Collisions* collisions, int64_t treeBytes) {
    BzmLayout layout;
    layout.hasVolumes = collisions != nullptr && collisions->Count() > 0;
    if (layout.hasVolumes) layout.collisionId = strings->Add("collision");
    layout.vertexSection = vertices->SectionSize();
    layout.planeSection = planes->SectionSize();
    layout.stringSection = strings->SectionSize();
    // Without a node tree the PRIM data still holds its root-offset word, as a missing child.
    layout.treeSize = !root ? 0 : treeBytes >= 0 ? treeBytes : root->TreeSize();
    layout.collisionSize = layout.hasVolumes ? TreeSize(*collisions) : 0;
    return layout;
}

int64_t WriteBzm(ByteSink& sink, ZertexList* vertices, ZertexList* planes, GStringList* strings, Node* root,
                 Collisions* collisions, int64_t treeBytes) {
    const BzmLayout layout = PlanBzm(vertices, planes, strings, root, collisions, treeBytes);
    if (!layout.Fits()) {
        errno = EFBIG;
        return -1;
    }
    // Within a fitting layout every offset and size below is at most kMaxBzmBytes. Records go in post-order,
    // so each tree's root is its last record.
    const auto treeSize = static_cast<int32_t>(layout.treeSize);
    const auto collisionSize = static_cast<int32_t>(layout.collisionSize);
    const int32_t rootOffset = root ? kRootWordBytes + treeSize - root->Size() : -1;
    std::unique_ptr<Node> collisionTree = layout.hasVolumes ? BuildTree(*collisions) : nullptr;
    const int32_t collisionRoot = collisionTree ? kRootWordBytes + treeSize + collisionSize - collisionTree->Size() : 0;

    ByteWriter out(&sink);
    WriteInt(out, kTagBZM4);
    WriteInt(out, 1);
    WriteInt(out, static_cast<int32_t>(layout.FileSize() - kHeaderBytes));
    vertices->Write(out, kTagXYZS);
    planes->Write(out, kTagPLAN);
    strings->Write(out);

    WriteInt(out, kTagPRIM);
    WriteInt(out, 0);
    WriteInt(out, treeSize + kRootWordBytes + collisionSize);
    WriteInt(out, rootOffset);
    // What the records come to is checked against the plan: the words above, already written, took it on trust.
    bool asPlanned = !root || root->Write(out, kRootWordBytes, vertices, planes) == rootOffset;
    if (collisionTree) {
        asPlanned =
            collisionTree->Write(out, kRootWordBytes + treeSize, vertices, planes) == collisionRoot && asPlanned;
        WriteInt(out, kTagHAND);
        WriteInt(out, 0);
        WriteInt(out, kHandDataSize);
        WriteInt(out, layout.collisionId);
        WriteInt(out, collisionRoot);
    }
    asPlanned = out.Written() == layout.FileSize() && asPlanned;
    if (!out.Flush()) {
        errno = out.Error();
        return -1;
    }
    if (!asPlanned) {
        errno = EIO;
        return -1;
    }
    return out.Written();
}

}  // namespace ase2bzm
