// Entry point of the ase2bzm converter.
#include "driver/Converter.h"

int main(int argc, char** argv) { return ase2bzm::runConverter(argc, argv); }
