// Text from outside printed safely: every control character escaped, UTF-8 characters kept,
// everything else that is not a whole character shown as its bytes.
#include "core/printable.h"

#include <gtest/gtest.h>

namespace qm {

namespace {

// Runs printable and quotedPrintable over the same table of byte strings and compares each result
// with the text expected. Both must keep whole UTF-8 characters and escape control characters and
// broken sequences byte by byte; the quoted form adds quotes around the text and escapes a quote
// inside it.
struct Escaping {
    const char* name;
    std::string bytes;
    std::string shown;  // printable()
    std::string quoted; // quotedPrintable()
};

// A backslash is doubled, so that typed text such as \x1b cannot be mistaken for an escaped byte.
// Nul passes its length, 3, because a string built from a plain literal ends at the first zero
// byte. "\x9b" "31m" is split because a hex escape takes in every hex digit that follows, here the
// 3 and the 1 too.
const Escaping ESCAPINGS[] = {
    {"PlainNameAsItIs", "quillonmarsh:grass", "quillonmarsh:grass", "\"quillonmarsh:grass\""},
    {"Empty", "", "", "\"\""},
    {"ColourEscape", "a\x1b[31mred", "a\\x1b[31mred", "\"a\\x1b[31mred\""},
    {"Bell", "ring\a", "ring\\x07", "\"ring\\x07\""},
    {"Nul", std::string("a\0b", 3), "a\\x00b", "\"a\\x00b\""},
    {"TabReturnLineFeed", "\t\r\n", "\\t\\r\\n", "\"\\t\\r\\n\""},
    {"Delete", "\x7f", "\\x7f", "\"\\x7f\""},
    {"BackslashDoubled", "a\\x1b", "a\\\\x1b", "\"a\\\\x1b\""},
    {"QuoteEscapedOnlyInQuotes", "say \"hi\"", "say \"hi\"", "\"say \\\"hi\\\"\""},
    {"TwoByteCharacter", "caf\xc3\xa9", "caf\xc3\xa9", "\"caf\xc3\xa9\""},
    {"NoBreakSpace", "\xc2\xa0", "\xc2\xa0", "\"\xc2\xa0\""},
    {"ThreeByteCharacter", "\xe2\x82\xac", "\xe2\x82\xac", "\"\xe2\x82\xac\""},
    {"FourByteCharacter", "\xf0\x9f\x8c\xb2", "\xf0\x9f\x8c\xb2", "\"\xf0\x9f\x8c\xb2\""},
    {"C1ControlInUtf8", "\xc2\x9b" "31m", "\\xc2\\x9b31m", "\"\\xc2\\x9b31m\""},
    {"C1ControlAsOneByte", "\x9b" "31m", "\\x9b31m", "\"\\x9b31m\""},
    {"LoneContinuationByte", "a\x80", "a\\x80", "\"a\\x80\""},
    {"CharacterCutShort", "\xe2\x82", "\\xe2\\x82", "\"\\xe2\\x82\""},
    {"CharacterCutByAnotherByte", "\xe2\x82z", "\\xe2\\x82z", "\"\\xe2\\x82z\""},
    {"OverlongSlash", "\xc0\xaf", "\\xc0\\xaf", "\"\\xc0\\xaf\""},
    {"OverlongThreeBytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf", "\"\\xe0\\x80\\xaf\""},
    {"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80", "\"\\xed\\xa0\\x80\""},
    {"PastTheLastCodePoint", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "\"\\xf4\\x90\\x80\\x80\""},
    {"BytesNeverInUtf8", "\xfe\xff", "\\xfe\\xff", "\"\\xfe\\xff\""},
};

class Printable : public testing::TestWithParam<Escaping> {};

TEST_P(Printable, EscapesControlCharactersAndKeepsWholeCharacters) {
    EXPECT_EQ(printable(GetParam().bytes), GetParam().shown);
    EXPECT_EQ(quotedPrintable(GetParam().bytes), GetParam().quoted);
}

// The name column ends up in the test names, so entries must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Core, Printable, testing::ValuesIn(ESCAPINGS),
                         [](const testing::TestParamInfo<Escaping>& info) { return std::string(info.param.name); });

} // namespace

}  // namespace qm
