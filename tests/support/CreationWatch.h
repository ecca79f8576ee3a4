// Test helper: catch a program while a file it creates exists, by stopping it the moment the file appears.
#pragma once

#include <filesystem>
#include <string>

#include "support/ChildProcess.h"

namespace ase2bzm::test {

// Watches one folder for new files; made before the program starts, so that no creation is missed.
class CreationWatch {
public:
    explicit CreationWatch(const std::filesystem::path& dir);  // throws when the folder cannot be watched
    ~CreationWatch();
    CreationWatch(const CreationWatch&) = delete;
    CreationWatch& operator=(const CreationWatch&) = delete;

    // Stops `child` (SIGSTOP) as soon as the first file whose name starts with `prefix` is created in the folder;
    // true when it is stopped while that file is still there, false when it had gone by then (the child goes on),
    // when the child ended first or when `seconds` passed. A stopped child waits until it is sent SIGCONT.
    bool stopWhileCreated(ChildProcess& child, const std::string& prefix, double seconds);
    // The name of the file it was stopped for.
    const std::string& caught() const { return caught_; }

private:
    std::filesystem::path dir_;
    int fd_ = -1;
    std::string caught_;
};

}  // namespace ase2bzm::test
