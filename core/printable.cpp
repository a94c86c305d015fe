// Escaping byte by byte, with a check of UTF-8 sequences so that non-ASCII names stay readable.
#include "core/printable.h"

namespace qm {

namespace {

const char HEX_DIGITS[] = "0123456789abcdef";

struct NamedEscape {
    char byte;
    const char* escape;
};

const NamedEscape NAMED_ESCAPES[] = {{'\\', "\\\\"}, {'\t', "\\t"}, {'\r', "\\r"}, {'\n', "\\n"}};

// The lead bytes of well-formed UTF-8 sequences of characters past ASCII, by range: the length of
// the sequence and the range its second byte must lie in (every later byte lies in 80 to BF).
// These ranges leave out overlong forms, surrogates, code points past U+10FFFF and, after C2,
// the C1 control characters.
struct LeadRange {
    unsigned char first, last;
    size_t length;
    unsigned char secondLow, secondHigh;
};

const LeadRange LEAD_RANGES[] = {
    {0xC2, 0xC2, 2, 0xA0, 0xBF}, {0xC3, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

constexpr unsigned char CONTINUATION_LOW = 0x80, CONTINUATION_HIGH = 0xBF;

// The length of the printable UTF-8 character that starts at `at`, or 0 where none does.
size_t printableCharacter(std::string_view bytes, size_t at) {
    auto lead = static_cast<unsigned char>(bytes[at]);
    for (const LeadRange& range : LEAD_RANGES) {
        if (lead < range.first || lead > range.last)
            continue;
        if (at + range.length > bytes.size())
            return 0;
        for (size_t i = 1; i < range.length; i++) {
            auto c = static_cast<unsigned char>(bytes[at + i]);
            unsigned char low = i == 1 ? range.secondLow : CONTINUATION_LOW;
            unsigned char high = i == 1 ? range.secondHigh : CONTINUATION_HIGH;
            if (c < low || c > high)
                return 0;
        }
        return range.length;
    }
    return 0;
}

std::string escaped(std::string_view bytes, char alsoEscaped) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        auto c = static_cast<unsigned char>(bytes[at]);
        const char* named = nullptr;
        for (const NamedEscape& escape : NAMED_ESCAPES)
            if (escape.byte == bytes[at])
                named = escape.escape;
        if (named) {
            out += named;
        } else if (alsoEscaped && bytes[at] == alsoEscaped) {
            out += '\\';
            out += alsoEscaped;
        } else if (c >= 0x20 && c < 0x7f) {
            out += bytes[at];
        } else if (size_t length = c >= 0x80 ? printableCharacter(bytes, at) : 0) {
            out.append(bytes.substr(at, length));
            at += length;
            continue;
        } else {
            out += "\\x";
            out += HEX_DIGITS[c >> 4];
            out += HEX_DIGITS[c & 15];
        }
        at++;
    }
    return out;
}

} // namespace

std::string printable(std::string_view bytes) { return escaped(bytes, 0); }

std::string quotedPrintable(std::string_view bytes) { return "\"" + escaped(bytes, '"') + "\""; }

}  // namespace qm
