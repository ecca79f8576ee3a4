// The seven token routines of the ASE reader; none of them ever reports an error.
#pragma once

#include <cstdint>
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
    skipBlanks(in);
    const int ch = in.get();
    return ch < 0 ? '\n' : ch;
}
std::string scanWord(AseInput& in);
// The word scanWord would read, consumed the same way, as a view of the input instead of a new string;
// valid while the input lives.
std::string_view scanKeyword(AseInput& in);
int32_t scanInt(AseInput& in);
float scanFloat(AseInput& in);
std::string scanText(AseInput& in);

}  // namespace ase2bzm
