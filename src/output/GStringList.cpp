// String table lookups, ids and the STRN section writer.
#include "output/GStringList.h"

#include "output/RecordIO.h"

namespace ase2bzm {

// Keeps each text under the byte offset it will have in the written data. Add reuses the id Find
// reports, or else calls Append, which fills both indexes. Write emits entries in the order added,
// which keeps the ids true.
int GStringList::Find(std::string_view text) const {
    auto it = firstIdByText_.find(text);
    return it == firstIdByText_.end() ? -1 : it->second;
}

void GStringList::Append(std::string_view text) {
    const auto id = static_cast<int32_t>(nextId_);
    const GString& entry = entries_.emplace_back(GString{id, std::string(text)});
    // A repeated text gets its own entry, but lookups by text keep the first id.
    firstIdByText_.try_emplace(entry.text, id);
    entryById_.try_emplace(id, entries_.size() - 1);
    // One more for the terminator: after "abc" at id 0 comes id 4.
    nextId_ += static_cast<int64_t>(text.size()) + 1;
}

int GStringList::Add(std::string_view text) {
    int found = Find(text);
    if (found != -1) return found;
    const auto id = static_cast<int32_t>(nextId_);
    Append(text);
    return id;
}

const GString* GStringList::Get(int id) const {
    auto it = entryById_.find(id);
    return it == entryById_.end() ? nullptr : &entries_[it->second];
}

std::string GStringList::Text(int id) const { return std::string(TextView(id)); }

std::string_view GStringList::TextView(int id) const {
    const GString* s = Get(id);
    return s ? std::string_view(s->text) : kMissingText;
}

void GStringList::Write(ByteWriter& file) const {
    WriteInt(file, kTagSTRN);
    WriteInt(file, 0);
    int64_t size = DataSize();
    // The size counts the closing 0x7F but not the padding: "ab" and "c" give 6, then two fill
    // bytes.
    WriteInt(file, static_cast<int32_t>(size));
    for (const auto& e : entries_) {
        file.Append(reinterpret_cast<const unsigned char*>(e.text.data()), e.text.size());
        WriteByte(file, 0);
    }
    WriteByte(file, 0x7F);
    while (size % 4 != 0) {
        WriteByte(file, 0x20);
        ++size;
    }
}

}  // namespace ase2bzm
