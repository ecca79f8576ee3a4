// Fast, exact number output for the view files: numbers appended to a growing text.
#pragma once

#include <charconv>
#include <cmath>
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

// Two digits after the point, from the value rounded to hundredths (halves away from zero); much
// faster than the exact fixed form, which plans of a million points would wait for. Beyond 1e15 the
// exact form takes over.
inline void AppendHundredths(std::string& out, double value) {
    if (!(value > -1e15 && value < 1e15)) {
        AppendFixed(out, value, 2);
        return;
    }
    long long n = std::llround(value * 100);
    if (n < 0) {
        out += '-';
        n = -n;
    }
    AppendInt(out, n / 100);
    const int cents = static_cast<int>(n % 100);
    out += '.';
    out += static_cast<char>('0' + cents / 10);
    out += static_cast<char>('0' + cents % 10);
}

}  // namespace ase2bzm::dump
