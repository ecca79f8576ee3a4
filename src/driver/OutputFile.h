// The BZM output: written to a temporary file beside its path and put in place only once complete.
#pragma once

#include <cstdio>
#include <string>

namespace ase2bzm {

// A run that fails leaves the output path as it was: the data goes to a fresh temporary file in the same
// folder, which replaces the path by a rename (atomic within one file system) only when commit() is called.
// A path that exists and is not a regular file (a device, a pipe) cannot be replaced and is written directly.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the stream; false with error() set when nothing could be created.
    bool open(const std::string& path);
    std::FILE* stream() const { return stream_; }
    // Closes the stream and puts the file in place; false with error() set when the close or the rename failed,
    // in which case the temporary file is gone and the path is untouched.
    bool commit();
    // Closes the stream and removes the temporary file; the path keeps what it held.
    void discard();
    // The errno of the last failure.
    int error() const { return error_; }

private:
    std::FILE* stream_ = nullptr;
    std::string target_;     // the path the data finally goes to (a symbolic link's destination)
    std::string temporary_;  // empty when writing the target directly
    int error_ = 0;
};

}  // namespace ase2bzm
