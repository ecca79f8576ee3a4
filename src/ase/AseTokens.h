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
// The word scanWord would read, consumed the same way, as a view of the input instead of a new string;
// valid while the input lives.
std::string_view scanKeyword(AseInput& in);
int32_t scanInt(AseInput& in);
float scanFloat(AseInput& in);
std::string scanText(AseInput& in);

}  // namespace ase2bzm
