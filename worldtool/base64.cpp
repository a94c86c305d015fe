// Base64: each 3 bytes as 4 characters of 6 bits, the last group padded with "=".
#include "worldtool/base64.h"

namespace qm {

namespace {

const char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

std::string base64(const std::string& bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes take (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t at = 0; at < bytes.size(); at += 3) {
        size_t left = bytes.size() - at;
        // Where char is signed, a byte from 0x80 up would otherwise widen to a negative number and
        // spoil the other bits.
        unsigned group = static_cast<unsigned char>(bytes[at]) << 16;
        if (left > 1)
            group |= static_cast<unsigned char>(bytes[at + 1]) << 8;
        if (left > 2)
            group |= static_cast<unsigned char>(bytes[at + 2]);
        text += DIGITS[group >> 18 & 63];
        text += DIGITS[group >> 12 & 63];
        // The single byte "M" (0x4D) gives the digits 19 and 16, then padding: "TQ==".
        text += left > 1 ? DIGITS[group >> 6 & 63] : '=';
        text += left > 2 ? DIGITS[group & 63] : '=';
    }
    return text;
}

}  // namespace qm
