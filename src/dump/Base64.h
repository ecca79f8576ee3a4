// Base64 text of bytes, for the data the 3D view's page carries inside itself.
#pragma once

#include <cstddef>
#include <string>

namespace ase2bzm::dump {

// Appends the standard base64 of `size` bytes at `data`, padded with '='.
void AppendBase64(std::string& out, const void* data, size_t size);

}  // namespace ase2bzm::dump
