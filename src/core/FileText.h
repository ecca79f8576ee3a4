// The whole text of an input file, read once into memory made ready in one call, or read whole by stdio.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ase2bzm {

class FileText {
public:
    FileText() = default;
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;
    ~FileText() { release(); }

    // Takes the whole file at `path`; false when it cannot be opened or read (a directory cannot be
    // read), with errno telling why, and the text then empty.
    bool load(const char* path);
    // Valid until release() or the next load().
    std::string_view view() const { return mapped_ != nullptr ? std::string_view(mapped_, mappedSize_) : read_; }
    void release();

private:
    // A regular file is read into an anonymous mapping populated when it is made: fresh memory costs a
    // fault per page when touched one by one, and a megabyte of materials is mostly such pages. The text is
    // a copy, not a mapping of the file, so a file cut short or failing to read meanwhile cannot end the
    // run with a signal: the read sees it and reports it.
    char* mapped_ = nullptr;
    size_t mappedSize_ = 0;  // bytes read
    size_t mappedRoom_ = 0;  // bytes mapped
    // Pipes, empty and special files, a file that grew while it was read, and one whose room cannot be
    // mapped are read whole by stdio instead.
    std::string read_;
};

}  // namespace ase2bzm
