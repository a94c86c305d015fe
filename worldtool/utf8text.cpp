// The UTF-8 decoder that WHATWG's Encoding standard describes, with a replacement character for
// each error, then encoding the characters again.
#include "worldtool/utf8text.h"

#include <cstdint>

namespace {

constexpr uint32_t REPLACEMENT = 0xFFFD;

bool isControl(uint32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

void append(std::string& text, uint32_t c) {
    if (isControl(c))
        c = REPLACEMENT;
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | c >> 6);
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | c >> 12);
        text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | c >> 18);
        text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A lead byte's payload bits, how many continuation bytes follow it and the range its first
// continuation byte must lie in (narrower after E0, ED, F0 and F4, which keeps out overlong
// forms, surrogates and code points past U+10FFFF); `follow` 0 for a byte that leads nothing.
struct Lead {
    uint32_t bits;
    int follow;
    uint8_t low, high;
};

Lead leadOf(uint8_t byte) {
    if (byte >= 0xC2 && byte <= 0xDF)
        return {byte & 0x1Fu, 1, 0x80, 0xBF};
    if (byte >= 0xE0 && byte <= 0xEF)
        return {byte & 0x0Fu, 2, byte == 0xE0 ? uint8_t{0xA0} : uint8_t{0x80}, byte == 0xED ? uint8_t{0x9F} : uint8_t{0xBF}};
    if (byte >= 0xF0 && byte <= 0xF4)
        return {byte & 0x07u, 3, byte == 0xF0 ? uint8_t{0x90} : uint8_t{0x80}, byte == 0xF4 ? uint8_t{0x8F} : uint8_t{0xBF}};
    return {0, 0, 0, 0};
}

} // namespace

std::string drawableUtf8(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        uint8_t byte = static_cast<uint8_t>(bytes[i++]);
        if (byte < 0x80) {
            append(text, byte);
            continue;
        }
        Lead lead = leadOf(byte);
        uint32_t c = lead.bits;
        int taken = 0;
        // A byte that does not continue the character ends it as one error, and starts afresh.
        for (uint8_t low = lead.low, high = lead.high; taken < lead.follow && i < bytes.size(); taken++, low = 0x80, high = 0xBF) {
            uint8_t next = static_cast<uint8_t>(bytes[i]);
            if (next < low || next > high)
                break;
            c = c << 6 | (next & 0x3Fu);
            i++;
        }
        append(text, lead.follow > 0 && taken == lead.follow ? c : REPLACEMENT);
    }
    return text;
}
