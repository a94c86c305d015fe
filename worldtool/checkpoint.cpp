// Checkpoints written and read back.
#include "worldtool/checkpoint.h"

#include "worldtool/matchline.h"

namespace {

const std::string HEADER = "worldtool find checkpoint 1\n";
const std::string SEARCH = "search ";
const std::string NEXT = "next ";

} // namespace

std::string formatCheckpoint(const Checkpoint& checkpoint) {
    return HEADER + SEARCH + checkpoint.search + "\n" + NEXT + std::to_string(checkpoint.next) + "\n" + checkpoint.lines;
}

std::optional<Checkpoint> readCheckpoint(const std::string& text) {
    size_t searchEnd = text.find('\n', HEADER.size());
    size_t nextEnd = searchEnd == std::string::npos ? searchEnd : text.find('\n', searchEnd + 1);
    if (text.compare(0, HEADER.size(), HEADER) != 0 || nextEnd == std::string::npos ||
        text.compare(HEADER.size(), SEARCH.size(), SEARCH) != 0)
        return std::nullopt;
    Checkpoint read;
    read.search = text.substr(HEADER.size() + SEARCH.size(), searchEnd - HEADER.size() - SEARCH.size());
    std::string nextLine = text.substr(searchEnd + 1, nextEnd - searchEnd - 1);
    std::optional<std::vector<int64_t>> next = numbersIn(nextLine);
    if (!next || next->size() != 1 || nextLine != NEXT + std::to_string(next->front()))
        return std::nullopt;
    read.next = next->front();
    read.lines = text.substr(nextEnd + 1);
    if (!read.lines.empty() && read.lines.back() != '\n')
        return std::nullopt;
    return read;
}
