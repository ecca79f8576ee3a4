// The ASE text held in memory, read one byte at a time with one byte of push-back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileText.h"

namespace ase2bzm {

class AseInput {
public:
    explicit AseInput(std::string text) : owned_(std::move(text)), text_(owned_) {}
    // Reads a file's text in place; the file must outlive the input.
    explicit AseInput(const FileText& file) : text_(file.view()) {}
    // The view may point into the input itself.
    AseInput(const AseInput&) = delete;
    AseInput& operator=(const AseInput&) = delete;

    // The next byte (0..255), or -1 once the text is exhausted; -1 again on every later call.
    int get() { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : -1; }
    // Pushes back the byte just read by get(); callers never push back the end of the text.
    void unget() { --pos_; }
    int peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
    size_t position() const { return pos_; }
    // What is left to read; valid while the input lives. Scanning it in place beats a call per byte.
    std::string_view rest() const { return {text_.data() + pos_, text_.size() - pos_}; }
    // Consumes the first `count` bytes of rest(); `count` is at most its size.
    void skip(size_t count) { pos_ += count; }

private:
    std::string owned_;  // empty when the text is a file's
    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace ase2bzm
