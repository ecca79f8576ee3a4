// Standard base64 with padding, three bytes to four digits.
#include "dump/Base64.h"

namespace ase2bzm::dump {

// Packs every three bytes into a 24-bit number and cuts it into four 6-bit digits, then closes
// with one padded group when one or two bytes remain. The text goes behind whatever `out` already
// holds, and size 0 adds nothing.
void AppendBase64(std::string& out, const void* data, size_t size) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* p = static_cast<const unsigned char*>(data);
    out.reserve(out.size() + (size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < size; i += 3) {
        const unsigned v = static_cast<unsigned>(p[i]) << 16 | static_cast<unsigned>(p[i + 1]) << 8 | p[i + 2];
        const char digits[4] = {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
        out.append(digits, 4);
    }
    // A single left-over byte 0x4D gives digits 19 and 16, so "TQ==".
    if (i < size) {
        const bool two = i + 1 < size;
        const unsigned v = static_cast<unsigned>(p[i]) << 16 | (two ? static_cast<unsigned>(p[i + 1]) << 8 : 0u);
        const char digits[4] = {kDigits[v >> 18], kDigits[(v >> 12) & 63], two ? kDigits[(v >> 6) & 63] : '=', '='};
        out.append(digits, 4);
    }
}

}  // namespace ase2bzm::dump
