// The JSON writer's strings against an independent reader, Python's json module: every byte
// value alone and in malformed UTF-8 comes out as one valid JSON string of plain ASCII that reads
// back to the same bytes, each byte as the code point of its value (names and tokens need not be
// UTF-8, so no byte is reinterpreted or lost).
#include "core/json.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace qm {

namespace {

struct Case {
    const char* name;
    std::string bytes;
};

std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; b++)
        bytes += static_cast<char>(b);
    return bytes;
}

const std::vector<Case> CASES = {
    {"EveryByteInTurn", allBytes()},
    {"QuoteBackslashAndSlash", "\"\\/"},
    {"ValidUtf8", "caf\xc3\xa9 \xe6\xb0\xb4 \xf0\x9f\x8c\x8a"},
    {"TruncatedSequence", "\xe6\xb0"},
    {"LoneContinuation", "\x80\xbf"},
    {"OverlongSlash", "\xc0\xaf"},
    {"EncodedSurrogate", "\xed\xa0\x80"},
    {"PastTheLastCodePoint", "\xf4\x90\x80\x80"},
    {"NulInTheMiddle", std::string("a\0b", 3)},
    {"Empty", ""},
};

class JsonString : public testing::TestWithParam<Case> {};

// The code points Python reads from the written JSON, one per line, or what went wrong.
std::string readBack(const std::string& json) {
    std::string file = testing::TempDir() + "/json_string_" + std::to_string(getpid());
    std::ofstream(file, std::ios::binary) << json;
    Outcome read = run(Command({"/usr/bin/python3", "-c",
                                "import json,sys\n"
                                "text=open(sys.argv[1],'rb').read().decode('ascii')\n"
                                "for c in json.loads(text): print(ord(c))\n",
                                file}));
    std::remove(file.c_str());
    return read.exitCode == 0 ? read.out : "python could not read it: " + read.err;
}

TEST_P(JsonString, IsAsciiJsonThatReadsBackToEachByteAsItsCodePoint) {
    const std::string& bytes = GetParam().bytes;
    std::string json;
    JsonWriter(json).string(bytes);
    for (unsigned char c : json)
        ASSERT_TRUE(c >= 0x20 && c < 0x7f) << "byte " << int(c) << " written raw in " << json;
    std::string expected;
    for (unsigned char c : bytes)
        expected += std::to_string(c) + "\n";
    EXPECT_EQ(readBack(json), expected) << json;
}

INSTANTIATE_TEST_SUITE_P(Bytes, JsonString, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(JsonWriter, StreamAndStringGetTheSameText) {
    std::string bytes = allBytes();
    std::string inString;
    JsonWriter(inString).beginObject().key("name").string(bytes).key("n").number(-7).endObject();
    char* streamed = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&streamed, &size);
    JsonWriter(stream).beginObject().key("name").string(bytes).key("n").number(-7).endObject();
    std::fclose(stream);
    EXPECT_EQ(std::string(streamed, size), inString);
    std::free(streamed);
}

} // namespace

}  // namespace qm
