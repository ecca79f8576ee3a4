// The token routines of the ASE reader; none of them ever reports an error.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "ase/AseInput.h"

namespace ase2bzm {

// Every byte outside 0x21..0x7F is a blank: control bytes, space, line ends and the upper half.
inline bool isTokenByte(int ch) { return ch >= 0x21 && ch <= 0x7F; }

// The runs past the first byte; the inline routines below take the common case themselves.
void skipBlankRun(AseInput& in);
void skipRestOfLine(AseInput& in);

// Most tokens follow their blank straight away, or no blank at all: no call for those.
inline void skipBlanks(AseInput& in) {
    if (!isTokenByte(in.peek())) skipBlankRun(in);
}
// Most lines skipped end right after their keyword or value (a bare *MATERIAL, a closing brace).
inline void skipLine(AseInput& in) {
    if (in.peek() == '\n')
        in.skip(1);
    else
        skipRestOfLine(in);
}
// A line feed only at the end of the input, since line feeds are blanks.
inline int scanChar(AseInput& in) {
    const int first = in.peek();
    if (isTokenByte(first)) {
        in.skip(1);
        return first;
    }
    skipBlankRun(in);
    const int ch = in.get();
    return ch < 0 ? '\n' : ch;
}

// The length of the run of token bytes `text` begins with. Eight bytes are tested at once while eight remain:
// a byte ends the run when its high bit is set (0x80..0xFF), or when adding 0x5F to it leaves the high bit
// clear (0x00..0x20). No sum carries into the next byte, since none exceeds 0x7F + 0x5F.
inline size_t tokenRunLength(std::string_view text) {
    size_t length = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kHighBits = 0x8080808080808080u;
        constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Fu;
        constexpr uint64_t kToTokenStart = 0x5F5F5F5F5F5F5F5Fu;  // 0x21 + 0x5F = 0x80
        while (text.size() - length >= 8) {
            uint64_t bytes;
            std::memcpy(&bytes, text.data() + length, sizeof bytes);
            const uint64_t stops = (bytes | ~((bytes & kLowBits) + kToTokenStart)) & kHighBits;
            // The lowest address is the lowest byte: the first stop is the lowest bit set.
            if (stops != 0) return length + static_cast<size_t>(std::countr_zero(stops)) / 8;
            length += 8;
        }
    }
    while (length < text.size() && isTokenByte(static_cast<unsigned char>(text[length]))) ++length;
    return length;
}

std::string scanWord(AseInput& in);
// The word scanWord would read, consumed the same way, as a view of the input instead of a new string;
// valid while the input lives. Every keyword is read by it, so it is made where it is used.
inline std::string_view scanKeyword(AseInput& in) {
    skipBlanks(in);
    const std::string_view rest = in.rest();
    const size_t length = tokenRunLength(rest);
    in.skip(length);
    return rest.substr(0, length);
}
// Consumes what scanKeyword would read, where the word itself does not matter; not made inline, so that a
// line of labels stays small.
void skipWord(AseInput& in);
int32_t scanInt(AseInput& in);
float scanFloat(AseInput& in);
std::string scanText(AseInput& in);

}  // namespace ase2bzm
