// A browser's UTF-8 decoder, with a replacement character for each maximal ill-formed
// subsequence, then the characters encoded again.
#include "worldtool/utf8text.h"

#include <cstdint>

namespace qm {

namespace {

constexpr uint32_t REPLACEMENT = 0xFFFD;

constexpr uint32_t LINE_SEPARATOR = 0x2028, PARAGRAPH_SEPARATOR = 0x2029;

// A character that is no glyph but an instruction to a terminal or printer, or that breaks a line.
bool isControl(uint32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == LINE_SEPARATOR || c == PARAGRAPH_SEPARATOR;
}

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

// The bytes that lead a character, how many continuation bytes follow, and the range the first
// of them must lie in: narrower after E0 and F0 (no overlong forms), ED (no surrogates) and F4
// (nothing past U+10FFFF); every later one lies in 80 to BF.
struct Lead {
    uint8_t first, last;
    int follow;
    uint8_t low, high;
};

const Lead LEADS[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF}, {0xED, 0xED, 2, 0x80, 0x9F},
    {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF}, {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
};

// The lead that `byte` is, or one that nothing follows.
Lead leadOf(uint8_t byte) {
    for (const Lead& lead : LEADS)
        if (byte >= lead.first && byte <= lead.last)
            return lead;
    return {byte, byte, 0, 0, 0};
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
        uint32_t c = byte & (0x3Fu >> lead.follow);
        int taken = 0;
        // A byte that does not continue the character ends it as one error, and starts afresh.
        for (uint8_t low = lead.low, high = lead.high; taken < lead.follow && i < bytes.size();
             taken++, low = 0x80, high = 0xBF) {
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

}  // namespace qm
