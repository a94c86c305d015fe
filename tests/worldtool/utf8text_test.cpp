// drawableUtf8 keeps every character of valid UTF-8 and puts U+FFFD in place of each control
// character, each line or paragraph separator and each error, the errors counted as a browser's
// UTF-8 decoder counts them (one for each maximal ill-formed subsequence), so that the legend
// shows a broken name as the world page does.
#include "worldtool/utf8text.h"

#include <gtest/gtest.h>

#include <string>

namespace qm {

namespace {

// The expected texts add one R for each replacement, so the number of them is tested as well as
// their places.
const std::string R = "\xEF\xBF\xBD"; // U+FFFD

// The bytes are a std::string because one case holds a NUL, at which a plain C string would end.
// The first field also names the test, so it must be unique and free of spaces.
struct Case {
    const char* what;
    std::string bytes;
    std::string text;
};

class DrawableUtf8 : public testing::TestWithParam<Case> {};

TEST_P(DrawableUtf8, KeepsCharactersAndReplacesEachErrorOnce) {
    EXPECT_EQ(drawableUtf8(GetParam().bytes), GetParam().text);
}

// A sequence cut short counts as one error as long as its bytes could begin a character: E6 BC
// gives one R. E0 must be followed by A0 to BF, so in E0 80 AF each byte is an error of its own
// and there are three; ED A0 80 and F4 90 80 80 break up likewise. The kept neighbours mark the
// limits: U+00A0 just after the last control character, U+2027 and U+202A around the separators.
// Some literals are split because a hex escape would swallow a following "a", "b" or "c" as
// another digit. The length 13 keeps the NUL in the string.
INSTANTIATE_TEST_SUITE_P(Bytes, DrawableUtf8,
                         testing::Values(Case{"Ascii", "quillonmarsh:stone", "quillonmarsh:stone"},
                                         Case{"TwoThreeAndFourBytes",
                                              "t:caf\xC3\xA9 \xE6\xBC\xA2 \xD7\xA9 \xF0\x9F\x8C\xB2",
                                              "t:caf\xC3\xA9 \xE6\xBC\xA2 \xD7\xA9 \xF0\x9F\x8C\xB2"},
                                         Case{"EdgesOfTheRanges", "\xC2\xA0\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF",
                                              "\xC2\xA0\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF"},
                                         Case{"LoneContinuationBytes",
                                              "a\x80\xBF"
                                              "b",
                                              "a" + R + R + "b"},
                                         Case{"BytesThatLeadNothing", "\xC0\xC1\xF5\xFF", R + R + R + R},
                                         Case{"OverlongTwoBytes", "\xC0\xAF", R + R},
                                         Case{"OverlongThreeBytes", "\xE0\x80\xAF", R + R + R},
                                         Case{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", R + R + R + R},
                                         Case{"Surrogate", "\xED\xA0\x80", R + R + R},
                                         Case{"PastTheLastCodePoint", "\xF4\x90\x80\x80", R + R + R + R},
                                         Case{"CutShortAtTheEnd", "a\xE6\xBC", "a" + R},
                                         Case{"CutShortBeforeAscii",
                                              "\xF0\x9F\x8C"
                                              "a",
                                              R + "a"},
                                         Case{"CutShortBeforeAnotherCharacter", "\xE6\xBC\xC3\xA9", R + "\xC3\xA9"},
                                         Case{"ControlCharacters", std::string("a\tb\x1b[c\x7f\xC2\x85\xC2\x9F\0d", 13),
                                              "a" + R + "b" + R + "[c" + R + R + R + R + "d"},
                                         Case{"LineAndParagraphSeparators",
                                              "a\xE2\x80\xA8"
                                              "b\xE2\x80\xA9"
                                              "c\xE2\x80\xA7\xE2\x80\xAA",
                                              "a" + R + "b" + R + "c\xE2\x80\xA7\xE2\x80\xAA"},
                                         Case{"Empty", "", ""}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

} // namespace

}  // namespace qm
