// The seven token routines of the ASE reader; none of them ever reports an error.
#pragma once

#include <cstdint>
#include <string>

#include "ase/AseInput.h"

namespace ase2bzm {

void skipBlanks(AseInput& in);
void skipLine(AseInput& in);
// A line feed only at the end of the input, since line feeds are blanks.
int scanChar(AseInput& in);
std::string scanWord(AseInput& in);
int32_t scanInt(AseInput& in);
float scanFloat(AseInput& in);
std::string scanText(AseInput& in);

}  // namespace ase2bzm
