// Test helpers: BZM files assembled word by word from the file format, and runs of the two executables.
#pragma once

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace ase2bzm::test {

inline int32_t FloatWord(float f) {
    int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// Sections are written in the canonical order unless `order` says otherwise; PRIM records are
// appended children first, and Add returns the PRIM offset each record lands at.
class BzmBuilder {
public:
    struct Quad {
        float v[4];
    };
    std::vector<Quad> vertices;  // w, x, y, z as written
    std::vector<Quad> planes;    // a, b, c, d as written
    std::vector<std::string> strings;
    std::vector<int32_t> prim;  // PRIM data after the root-offset word
    int32_t root = -1;
    bool hand = false;
    int32_t handStringId = 0, handRoot = -1;
    std::string order = "XYZS PLAN STRN PRIM HAND";

    int32_t Add(std::initializer_list<int32_t> words) {
        const int32_t at = 4 + 4 * static_cast<int32_t>(prim.size());
        prim.insert(prim.end(), words);
        return at;
    }
    int32_t Add(const std::vector<int32_t>& words) {
        const int32_t at = 4 + 4 * static_cast<int32_t>(prim.size());
        prim.insert(prim.end(), words.begin(), words.end());
        return at;
    }

    std::vector<unsigned char> Bytes() const {
        std::vector<unsigned char> out;
        Word(out, 0x425A4D34);
        Word(out, 1);
        Word(out, 0);  // size field, set below
        std::istringstream tags(order);
        std::string tag;
        while (tags >> tag) {
            if (tag == "XYZS") Pool(out, 0x58595A53, vertices);
            if (tag == "PLAN") Pool(out, 0x504C414E, planes);
            if (tag == "STRN") Strings(out);
            if (tag == "PRIM") {
                Word(out, 0x5052494D);
                Word(out, 0);
                Word(out, 4 + 4 * static_cast<int32_t>(prim.size()));
                Word(out, root);
                for (int32_t w : prim) Word(out, w);
            }
            if (tag == "HAND" && hand) {
                Word(out, 0x48414E44);
                Word(out, 0);
                Word(out, 8);
                Word(out, handStringId);
                Word(out, handRoot);
            }
        }
        Patch(out, 8, static_cast<int32_t>(out.size()) - 12);
        return out;
    }

    static void Word(std::vector<unsigned char>& out, int32_t w) {
        const uint32_t u = static_cast<uint32_t>(w);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(u >> (8 * i)));
    }
    static void Patch(std::vector<unsigned char>& bytes, size_t at, int32_t w) {
        const uint32_t u = static_cast<uint32_t>(w);
        for (int i = 0; i < 4; ++i) bytes.at(at + static_cast<size_t>(i)) = static_cast<unsigned char>(u >> (8 * i));
    }

private:
    static void Pool(std::vector<unsigned char>& out, int32_t tag, const std::vector<Quad>& entries) {
        Word(out, tag);
        Word(out, 0);
        Word(out, 16 * static_cast<int32_t>(entries.size()));
        for (const Quad& q : entries)
            for (float f : q.v) Word(out, FloatWord(f));
    }
    void Strings(std::vector<unsigned char>& out) const {
        std::vector<unsigned char> data;
        for (const std::string& s : strings) {
            data.insert(data.end(), s.begin(), s.end());
            data.push_back(0);
        }
        data.push_back(0x7F);
        Word(out, 0x5354524E);
        Word(out, 0);
        Word(out, static_cast<int32_t>(data.size()));
        while (data.size() % 4 != 0) data.push_back(0x20);
        out.insert(out.end(), data.begin(), data.end());
    }
};

// The worked file of the format: one textured triangle under a Node5 under a Node6, 220 bytes.
// PRIM data starts at file offset 132; the Node81F lies at PRIM offset 4, the Node5 at 56, the Node6 at 76.
inline BzmBuilder WorkedTriangle() {
    BzmBuilder b;
    b.vertices = {{{0, 0, 0, 0}}, {{0, 1, 0, 0}}, {{0, 0, 1, 0}}};
    b.planes = {{{0, 0, 1, -0.0f}}};
    b.strings = {"brick"};
    const int32_t poly = b.Add({0x81F, 0, static_cast<int32_t>(0xFF007FFFu), 3, 0, 0, 0, 0, 0, 0, 0, 1, 2});
    const int32_t group = b.Add({5, poly, 5, 0, 3});
    b.root = b.Add({6, 0, group});
    return b;
}

struct RunResult {
    int code = -1;
    std::string out, err;
};

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bzmdump-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Runs `command` with its working directory `dir`, capturing both output streams.
inline RunResult RunIn(const std::filesystem::path& dir, const std::string& command) {
    const std::filesystem::path out = dir / "run.out", err = dir / "run.err";
    const std::string line = "cd '" + dir.string() + "' && " + command + " >'" + out.string() + "' 2>'" +
                             err.string() + "'";
    const int status = std::system(line.c_str());
    RunResult result;
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadText(out);
    result.err = ReadText(err);
    return result;
}

inline std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace ase2bzm::test
