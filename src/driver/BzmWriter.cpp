// Lays out the BZM file and patches the root offset and the file size once the data is written.
#include "driver/BzmWriter.h"

#include <cerrno>
#include <cstdint>

#include "nodes/CollisionTree.h"
#include "nodes/Node.h"
#include "output/Coll.h"
#include "output/GStringList.h"
#include "output/RecordIO.h"
#include "output/ZertexList.h"

namespace ase2bzm {

namespace {
constexpr int32_t kSizePlaceholder = static_cast<int32_t>(0xFDECFDECu);
constexpr int32_t kRootPlaceholder = static_cast<int32_t>(0xABCDABCDu);
constexpr int64_t kHeaderBytes = 12;         // BZM4, version, size
constexpr int64_t kSectionHeaderBytes = 12;  // tag, 0, data size
constexpr int64_t kPoolEntryBytes = 16;      // four floats per vertex or plane
constexpr int64_t kRootWordBytes = 4;        // the PRIM data's root offset
constexpr int64_t kHandBytes = kSectionHeaderBytes + kHandDataSize;
constexpr int64_t kMaxFileBytes = INT32_MAX;
}  // namespace

bool WriteBzm(std::FILE* out, ZertexList* vertices, ZertexList* planes, GStringList* strings, Node* root,
              Collisions* collisions) {
    const bool hasVolumes = collisions != nullptr && collisions->Count() > 0;
    int collisionId = 0;
    if (hasVolumes) collisionId = strings->Add("collision");
    // Without a node tree the PRIM data still holds its root-offset word, as a missing child.
    const int treeSize = root ? root->TreeSize() : 0;
    const int collisionSize = hasVolumes ? TreeSize(*collisions) : 0;
    // Every offset and size in the file is a signed 32-bit word: a larger file cannot be told, and is refused
    // before a byte of it is written.
    const int64_t fileSize = kHeaderBytes + kSectionHeaderBytes + kPoolEntryBytes * int64_t{vertices->Count()} +
                             kSectionHeaderBytes + kPoolEntryBytes * int64_t{planes->Count()} +
                             strings->SectionSize() + kSectionHeaderBytes + kRootWordBytes + int64_t{treeSize} +
                             int64_t{collisionSize} + (hasVolumes ? kHandBytes : 0);
    if (treeSize < 0 || collisionSize < 0 || fileSize > kMaxFileBytes) {
        errno = EFBIG;
        return false;
    }

    int64_t written = 0;
    WriteInt(out, kTagBZM4);
    WriteInt(out, 1);
    WriteInt(out, kSizePlaceholder);
    written += 12;
    vertices->Write(out, kTagXYZS);
    written += vertices->SectionSize();
    planes->Write(out, kTagPLAN);
    written += planes->SectionSize();
    strings->Write(out);
    written += strings->SectionSize();

    WriteInt(out, kTagPRIM);
    WriteInt(out, 0);
    WriteInt(out, treeSize + 4 + collisionSize);
    written += 12;
    const int64_t rootWordAt = written;
    WriteInt(out, kRootPlaceholder);
    written += 4;
    const int rootOffset = root ? root->Write(out, 4, vertices, planes) : -1;
    written += treeSize;
    if (hasVolumes) {
        int collisionRoot = WriteTree(*collisions, out, treeSize + 4, vertices, planes);
        WriteInt(out, kTagHAND);
        WriteInt(out, 0);
        WriteInt(out, kHandDataSize);
        WriteInt(out, collisionId);
        WriteInt(out, collisionRoot);
    }
    bool ok = std::ferror(out) == 0;
    ok = std::fseek(out, static_cast<long>(rootWordAt), SEEK_SET) == 0 && ok;
    WriteInt(out, rootOffset);
    ok = std::fseek(out, 8, SEEK_SET) == 0 && ok;
    int64_t sizeField = written - 12 + (hasVolumes ? collisionSize + kHandBytes : 0);
    WriteInt(out, static_cast<int32_t>(sizeField));
    ok = std::fflush(out) == 0 && ok;
    return ok && std::ferror(out) == 0;
}

}  // namespace ase2bzm
