// Fast, exact number output for the view files: numbers appended to a growing text.
#pragma once

#include <charconv>
#include <string>

namespace ase2bzm::dump {

// The shortest text that reads back as the same float.
inline void AppendFloat(std::string& out, float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// `decimals` digits after the point, rounded to nearest.
inline void AppendFixed(std::string& out, double value, int decimals) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec == std::errc())
        out.append(buffer, result.ptr);
    else
        out += '0';  // beyond 1e60: no view places anything there
}

inline void AppendInt(std::string& out, long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace ase2bzm::dump
