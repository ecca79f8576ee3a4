// Same-file test by device and inode, falling back to the normalised absolute paths.
#include "level/SameFile.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace ase2bzm {

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // Made absolute first: a relative path whose first folder does not exist would stay relative, and never
    // equal the absolute form of the same path written another way.
    const auto normalised = [](const std::string& path, std::filesystem::path& result) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        if (!error) result = std::filesystem::weakly_canonical(absolute, error);
        return !error;
    };
    std::filesystem::path pa;
    std::filesystem::path pb;
    if (!normalised(a, pa) || !normalised(b, pb)) return a == b;
    return pa == pb;
}

}  // namespace ase2bzm
