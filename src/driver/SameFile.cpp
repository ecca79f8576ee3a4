// Same-file test by device and inode, falling back to the normalised absolute paths.
#include "driver/SameFile.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace ase2bzm {

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ea;
    std::error_code eb;
    const std::filesystem::path pa = std::filesystem::weakly_canonical(a, ea);
    const std::filesystem::path pb = std::filesystem::weakly_canonical(b, eb);
    if (ea || eb) return a == b;
    return pa == pb;
}

}  // namespace ase2bzm
