// The whole text of an input file: mapped from the page cache when it is a regular file, read otherwise.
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
    // A mapping shares the pages the kernel already holds: no copy, and no fresh memory to fault in.
    const char* mapped_ = nullptr;
    size_t mappedSize_ = 0;
    // Pipes, empty and special files, and a file that cannot be mapped are read whole instead.
    std::string read_;
};

}  // namespace ase2bzm
