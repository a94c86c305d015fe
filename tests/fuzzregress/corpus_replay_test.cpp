// Every file of a fuzz target's corpus, the seeds and each input that once crashed a reader,
// keeps the reader's properties in the ordinary build (and under the sanitizers in theirs).
#include "fuzz/cases.h"
#include "fuzz/findcases.h"
#include "tests/support/gamedir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace qm {

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* corpus;
    std::string (*check)(const std::string&);
};

const Target TARGETS[] = {
    {"nodelist", nodeListCase},
    {"map", mapCase},
    {"world", worldCase},
    {"checkpoint", checkpointCase},
    {"shardfile", shardFileCase},
    {"pagematches", pageMatchesCase},
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.corpus; }

class CorpusReplay : public testing::TestWithParam<Target> {};

TEST_P(CorpusReplay, EveryFileKeepsTheReadersProperties) {
    fs::path corpus = fs::path(FUZZ_CORPUS_DIR) / GetParam().corpus;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no corpus in " << corpus;

    GameDir dir(GameDir::EMPTY);
    fs::create_directory(dir / "tmp");
    fs::create_directory(dir / "world");
    WorkingDir inside(dir.path());
    for (const fs::path& file : files)
        EXPECT_EQ(GetParam().check(readFile(file.string())), "") << file.filename();
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplay, testing::ValuesIn(TARGETS),
                         [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.corpus); });

} // namespace

}  // namespace qm
