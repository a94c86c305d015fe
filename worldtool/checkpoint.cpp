// Checkpoints written and read back: each line read as its key and value, then the whole written
// again from what was read and compared, so that exactly the text find writes is taken.
#include "worldtool/checkpoint.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>

namespace qm {

namespace {

// The older form ends its head after "next"; it is still read, but formatCheckpoint writes only
// the newer one.
const std::string_view HEADER_BEFORE = "worldtool find checkpoint 1";
const std::string_view HEADER = "worldtool find checkpoint 2";
const char* const YES = "yes";
const std::string_view FUNNEL = "funnel";
const char* const NO = "no";

// Eight lower-case digits with leading zeros; the ninth character is the terminating NUL.
std::string hex(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08" PRIx32, value);
    return text;
}

// The lines of a text one at a time, each without its line feed.
class Lines {
public:
    explicit Lines(std::string_view text) : text(text) {}

    // The next line whole, or nothing where no line feed ends it.
    std::optional<std::string_view> next() {
        // A last line without its line feed counts as not there, so a text cut off in the middle
        // of a line is not taken for a shorter value.
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            return std::nullopt;
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        return line;
    }
    // The value of the next line when it reads "KEY VALUE".
    std::optional<std::string_view> value(std::string_view key) {
        // The line is used up even when its key does not match, so the keys must be asked for in
        // the order they are written.
        std::optional<std::string_view> line = next();
        if (!line || line->substr(0, key.size()) != key || line->substr(key.size(), 1) != " ")
            return std::nullopt;
        return line->substr(key.size() + 1);
    }
    size_t read() const { return at; }

private:
    std::string_view text;
    size_t at = 0;
};

// Takes the whole text or nothing: an empty text, trailing characters, a leading space or plus,
// and a value too large for the type all give nothing. Leading zeros do pass, which is why the
// callers compare the text written again.
template <class Number>
std::optional<Number> number(std::optional<std::string_view> text, int base = 10) {
    Number value{};
    if (!text || text->empty())
        return std::nullopt;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value, base);
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

} // namespace

std::string formatCheckpoint(const Checkpoint& checkpoint) {
    const Kept& kept = checkpoint.kept;
    std::string text = std::string(HEADER) + "\nsearch " + checkpoint.search + "\nnext " +
                       std::to_string(checkpoint.next) + "\nmatches " + std::to_string(kept.count) + "\nbytes " +
                       std::to_string(kept.bytes) + "\ncrc32 " + hex(kept.crc) + "\nclosed " +
                       (checkpoint.closed ? YES : NO) + "\n";
    // An empty funnel writes no line at all, so the reader must accept "check" directly after
    // "closed".
    if (!checkpoint.funnel.empty()) {
        text += FUNNEL;
        for (int64_t count : checkpoint.funnel)
            text += " " + std::to_string(count);
        text += "\n";
    }
    // The checksum covers every byte before its own line, the line feed included.
    return text + "check " + hex(crcAfter(0, text.data(), text.size())) + "\n";
}

std::optional<CheckpointHead> readCheckpointHead(std::string_view text) {
    text = text.substr(0, MAX_CHECKPOINT_HEAD);
    Lines lines(text);
    std::optional<std::string_view> header = lines.next();
    if (!header || (*header != HEADER && *header != HEADER_BEFORE))
        return std::nullopt;
    std::optional<std::string_view> search = lines.value("search");
    std::optional<int64_t> next = number<int64_t>(lines.value("next"));
    if (!search || !next)
        return std::nullopt;
    Checkpoint read{std::string(*search), *next, {}, false, {}};
    if (*header == HEADER_BEFORE) {
        // Written again to be compared, as the other lines are: "next 05" is no checkpoint's.
        std::string start = std::string(HEADER_BEFORE) + "\nsearch " + read.search + "\nnext " + std::to_string(read.next) + "\n";
        if (text.substr(0, start.size()) != start)
            return std::nullopt;
        return CheckpointHead{1, read, start.size()};
    }
    std::optional<int64_t> count = number<int64_t>(lines.value("matches"));
    std::optional<int64_t> bytes = number<int64_t>(lines.value("bytes"));
    std::optional<uint32_t> crc = number<uint32_t>(lines.value("crc32"), 16);
    std::optional<std::string_view> closed = lines.value("closed");
    if (!count || !bytes || !crc || !closed || *count < 0 || *bytes < 0)
        return std::nullopt;
    read.kept = {*count, *bytes, *crc};
    // Anything but "yes" reads as false here; a word such as "maybe" is caught at the end, where
    // it would be written again as "no".
    read.closed = *closed == YES;
    std::optional<std::string_view> line = lines.next();
    if (line && line->substr(0, FUNNEL.size() + 1) == std::string(FUNNEL) + " ") {
        // `rest` starts with a space on every round. From " 3 14" the next space is at 2, which
        // gives "3" and leaves " 14"; no further space is found there, so "14" is the last. A
        // doubled or trailing space leaves an empty number and the head is refused.
        for (std::string_view rest = line->substr(FUNNEL.size());;) {
            size_t end = rest.find(' ', 1);
            std::optional<int64_t> n = number<int64_t>(rest.substr(1, end == std::string_view::npos ? end : end - 1));
            if (!n || *n < 0)
                return std::nullopt;
            read.funnel.push_back(*n);
            if (end == std::string_view::npos)
                break;
            rest = rest.substr(end);
        }
        line = lines.next();
    }
    // Writing the head again also works out its checksum afresh, so a wrong "check" value shows up
    // as a difference. As all of `text` is compared, nothing may follow the check line, whereas
    // the older form compares only its own start.
    if (!line || line->substr(0, 6) != "check " || formatCheckpoint(read) != text)
        return std::nullopt;
    return CheckpointHead{2, read, lines.read()};
}

}  // namespace qm
