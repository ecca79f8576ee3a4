// The string table: texts in first-added order, each known by its byte offset in the STRN data.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ase2bzm {

struct GString {
    int32_t id;
    std::string text;
};

class GStringList {
public:
    int Find(const char* text) const;
    void Append(const char* text);
    int Add(const char* text);
    const GString* Get(int id) const;
    // The entry's text, or the placeholder "!Underbukser!\n" for an id that names no entry.
    std::string Text(int id) const;
    int DataSize() const { return nextId_ + 1; }
    void Write(std::FILE* file) const;
    int SectionSize() const { return (12 + DataSize() + 3) / 4 * 4; }

    int count() const { return static_cast<int>(entries_.size()); }
    int nextId() const { return nextId_; }
    const GString& entry(int i) const { return *entries_[static_cast<size_t>(i)]; }

private:
    std::vector<std::unique_ptr<GString>> entries_;
    std::unordered_map<std::string, int> firstIdByText_;
    std::unordered_map<int, size_t> entryById_;
    int32_t nextId_ = 0;
};

}  // namespace ase2bzm
