// The seven token routines of the ASE reader; none of them ever reports an error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ase/AseInput.h"

namespace ase2bzm {

void skipBlanks(AseInput& in);
void skipLine(AseInput& in);
// A line feed only at the end of the input, since line feeds are blanks.
int scanChar(AseInput& in);
std::string scanWord(AseInput& in);
// Room for a keyword read by scanKeyword; longer than every keyword the parser knows.
constexpr size_t kKeywordRoom = 64;
// The word scanWord would read, consumed the same way, but held in `room` instead of a new string:
// a word longer than the room comes back cut to kKeywordRoom bytes, which no keyword matches.
std::string_view scanKeyword(AseInput& in, char (&room)[kKeywordRoom]);
int32_t scanInt(AseInput& in);
float scanFloat(AseInput& in);
std::string scanText(AseInput& in);

}  // namespace ase2bzm
