// The BZM output: written to a temporary file beside its path and put in place only once complete.
#pragma once

#include <string>

#include "output/RecordIO.h"

namespace ase2bzm {

// True when `path` is the pipe, terminal or device standard output writes to: the file's bytes and the run's
// text would mix there. A regular file is replaced by the output, so what standard output writes never meets it.
bool isStandardOutput(const std::string& path);

// A run that fails leaves the output path as it was: the data goes to a fresh temporary file in the same
// folder, which replaces the path by a rename (atomic within one file system) only when commit() is called.
// A path that exists and is not a regular file (a device, a pipe) cannot be replaced and is written directly,
// in one pass from the first byte to the last.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the file; false with error() set when nothing could be created.
    bool open(const std::string& path);
    // Where the data goes, in order; unbuffered, so the caller writes large pieces.
    ByteSink& sink() { return sink_; }
    // Closes the file and puts it in place; false with error() set when the close or the rename failed,
    // in which case the temporary file is gone and the path is untouched.
    bool commit();
    // Closes the file and removes the temporary file; the path keeps what it held.
    void discard();
    // The errno of the last failure.
    int error() const { return error_; }

private:
    int fd_ = -1;
    DescriptorSink sink_{-1};
    std::string target_;  // the path the data finally goes to (a symbolic link's destination)
    // Removes the temporary file and lets go of its place in the table of files a signal removes.
    void dropTemporary();

    std::string temporary_;  // empty when writing the target directly
    int held_ = -1;          // its slot in that table
    int error_ = 0;
};

}  // namespace ase2bzm
