// The string table: texts in first-added order, each known by its byte offset in the STRN data.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ase2bzm {

class ByteWriter;

struct GString {
    int32_t id;
    std::string text;
};

class GStringList {
public:
    // Texts are taken whole: a caller holding a C string passes it up to its terminator.
    int Find(std::string_view text) const;
    void Append(std::string_view text);
    int Add(std::string_view text);
    const GString* Get(int id) const;
    // The entry's text, or the placeholder kMissingText for an id that names no entry.
    std::string Text(int id) const;
    // The same without a copy; the view lives as long as the table.
    std::string_view TextView(int id) const;
    static constexpr std::string_view kMissingText = "!Underbukser!\n";
    int64_t DataSize() const { return nextId_ + 1; }
    void Write(ByteWriter& file) const;
    int64_t SectionSize() const { return (12 + DataSize() + 3) / 4 * 4; }

    int count() const { return static_cast<int>(entries_.size()); }
    int64_t nextId() const { return nextId_; }
    const GString& entry(int i) const { return entries_[static_cast<size_t>(i)]; }

private:
    // A deque, so that an entry and its text stay where they are while later entries are added: the
    // views handed out refer to them.
    std::deque<GString> entries_;
    // Looked up by view, so that finding a long text copies nothing.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, int, TextHash, std::equal_to<>> firstIdByText_;
    std::unordered_map<int, size_t> entryById_;
    // Offset of the next text, in 64 bits: ids past the 32-bit range only arise in tables too large to
    // be written, which the writer refuses before writing anything.
    int64_t nextId_ = 0;
};

}  // namespace ase2bzm
