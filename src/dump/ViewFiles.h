// Writes the files of the views so that a failed run leaves none of them behind.
#pragma once

#include <string>
#include <vector>

namespace ase2bzm::dump {

// Each file is written to a temporary file beside its path and checked on write and close; only when
// all are complete are they renamed into place. On failure every temporary file is removed, and so is every
// one still there when a signal ends the run.
class ViewFiles {
public:
    void Add(std::string path, std::string contents);
    // False with `error` set ("cannot write 'PATH': reason") when any file failed.
    bool Commit(std::string& error);

private:
    struct Pending {
        std::string path;
        std::string contents;
        std::string temporary;
        int held = -1;  // its slot among the files a signal removes
    };
    std::vector<Pending> files_;
};

}  // namespace ase2bzm::dump
