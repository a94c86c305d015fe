// The map format checker. It walks the text the way the reader does (tokens completed by a
// space, or by the line feed or end of file after them) and compares each piece with the format.
#include "core/mapcheck.h"

#include "core/map.h"
#include "core/mapreader.h"
#include "core/printable.h"
#include "core/words.h"


namespace qm {

namespace {

struct KindName {
    DeviationKind kind;
    const char* name;
};

const KindName KIND_NAMES[] = {
    {DeviationKind::LINE_COUNT, "line-count"},
    {DeviationKind::TOKEN_COUNT, "token-count"},
    {DeviationKind::NOT_A_NUMBER, "not-a-number"},
    {DeviationKind::UNKNOWN_ID, "unknown-id"},
    {DeviationKind::NO_TRAILING_SPACE, "no-trailing-space"},
    {DeviationKind::CARRIAGE_RETURN, "carriage-return"},
    {DeviationKind::OVER_LONG, "over-long"},
    {DeviationKind::NO_FINAL_LINE_FEED, "no-final-line-feed"},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

void MapChecker::Token::add(char c) {
    if (head.size() < QUOTED_MAX)
        head += c;
    length++;
    if (c == '\r') {
        returns++;
        return;
    }
    if (others == 0 && c == '-') {
        negative = true;
    } else {
        if (others == (negative ? 1u : 0u))
            first = c;
        digitsOnly = digitsOnly && isDigit(c);
    }
    others++;
}

bool MapChecker::Token::plainNumber() const {
    size_t start = negative ? 1 : 0;
    if (others == start || (first == '0' && (negative || others > 1)))
        return false;
    return digitsOnly;
}

const char* kindName(DeviationKind kind) {
    for (const KindName& entry : KIND_NAMES)
        if (entry.kind == kind)
            return entry.name;
    return "?";
}

std::string quoteToken(const MapChecker::Token& token) {
    if (token.length <= MapChecker::QUOTED_MAX)
        return quotedPrintable(token.head);
    return quotedPrintable(token.head) + "... (" + std::to_string(token.length) + " bytes in all)";
}

MapChecker::MapChecker(int registered, std::function<void(const Deviation&)> report)
    : registered(registered), report(std::move(report)) {}

void MapChecker::feed(const char* data, size_t size) {
    for (const char* c = data; c < data + size; c++) {
        if (*c == ' ') {
            endToken(true);
        } else if (*c == '\n') {
            if (token.length > 0)
                endToken(false);
            endLine();
        } else {
            token.add(*c);
        }
    }
    if (size > 0) {
        empty = false;
        last = data[size - 1];
    }
}

void MapChecker::finish() {
    if (!empty && last != '\n') {
        if (token.length > 0)
            endToken(false);
        add(DeviationKind::NO_FINAL_LINE_FEED, line, 0, "the last line has no line feed");
        endLine();
    }
    checkLineCount();
}

void MapChecker::add(DeviationKind kind, long long at, long long tokenNumber, std::string message) {
    found++;
    report({kind, at, tokenNumber, std::move(message)});
}

void MapChecker::endToken(bool bySpace) {
    // Carriage returns alone after the last of a line's tokens, before its line feed (or the end
    // of the file): the line ends in CRLF. The reader takes them for one more token, past the
    // grid, and drops it; they are the line's one deviation of that kind and no token of its count.
    // On a shorter line they are a token that fills a cell, and are reported as one.
    if (!bySpace && token.others == 0 && tokens >= MAP_SIZE) {
        if (line <= MAP_SIZE)
            add(DeviationKind::CARRIAGE_RETURN, line, 0,
                "the line ends in " + quoteToken(token) +
                    (token.returns == 1 ? ", a carriage return after its last token; the reader drops it"
                                        : ", carriage returns after its last token; the reader drops them"));
        token = Token();
        return;
    }
    tokens++;
    // Past the 50th line or token the reader drops what it reads: the line, or its token count,
    // says so once.
    if (line <= MAP_SIZE && tokens <= MAP_SIZE)
        checkToken(bySpace);
    token = Token();
}

void MapChecker::checkToken(bool bySpace) {
    std::string kept = token.head.substr(0, MAP_TOKEN_MAX);
    int id = mapTokenValue(kept.data(), static_cast<int>(kept.size()));
    bool plain = token.plainNumber();
    // The common case, a registered id as the generator writes it, needs no closer look.
    if (bySpace && token.length <= MAP_TOKEN_MAX && token.returns == 0 && plain && id >= 0 && id < registered)
        return;
    long long at = tokens;
    if (token.length > MAP_TOKEN_MAX) {
        std::string shown = quotedPrintable(token.head) + (token.length <= QUOTED_MAX ? "" : "...");
        add(DeviationKind::OVER_LONG, line, at,
            shown + " has " + std::to_string(token.length) + " characters; the reader keeps " + quotedPrintable(kept));
    }
    if (token.returns > 0)
        add(DeviationKind::CARRIAGE_RETURN, line, at, quoteToken(token) + " holds a carriage return");
    bool onlyReturns = token.others == 0 && token.length > 0;
    if (!onlyReturns && !plain)
        add(DeviationKind::NOT_A_NUMBER, line, at, quoteToken(token) + " is not a number; read as id " + std::to_string(id));
    if (id < 0 || id >= registered)
        add(DeviationKind::UNKNOWN_ID, line, at,
            "id " + std::to_string(id) + " is not registered (" + spanned(0, registered - 1, "id", "ids") +
                (registered == 1 ? " is" : " are") + "); read as the unknown node");
    if (!bySpace)
        add(DeviationKind::NO_TRAILING_SPACE, line, at, "no space after the last token");
}

void MapChecker::endLine() {
    if (line <= MAP_SIZE && tokens != MAP_SIZE) {
        std::string what = counted(tokens, "token", "tokens") + ", not " + std::to_string(MAP_SIZE) + "; ";
        if (tokens < MAP_SIZE)
            what += spanned(tokens, MAP_SIZE - 1, "row", "rows") + " of column " + std::to_string(line - 1) +
                    (tokens == MAP_SIZE - 1 ? " gets" : " get") + " no node";
        else
            what += spanned(MAP_SIZE + 1, tokens, "token", "tokens") + (tokens == MAP_SIZE + 1 ? " is" : " are") +
                    " dropped";
        add(DeviationKind::TOKEN_COUNT, line, 0, what);
    }
    line++;
    tokens = 0;
}

void MapChecker::checkLineCount() {
    long long lines = line - 1;
    if (lines == MAP_SIZE)
        return;
    std::string what = "the file has " + counted(lines, "line", "lines") + ", not " + std::to_string(MAP_SIZE) + "; ";
    if (lines < MAP_SIZE)
        add(DeviationKind::LINE_COUNT, lines + 1, 0,
            what + spanned(lines, MAP_SIZE - 1, "column", "columns") + (lines == MAP_SIZE - 1 ? " gets" : " get") +
                " no node");
    else
        add(DeviationKind::LINE_COUNT, MAP_SIZE + 1, 0,
            what + spanned(MAP_SIZE + 1, lines, "line", "lines") + (lines == MAP_SIZE + 1 ? " is" : " are") +
                " dropped");
}

std::vector<Deviation> checkMapText(const std::string& text, int registered) {
    std::vector<Deviation> deviations;
    MapChecker checker(registered, [&](const Deviation& d) { deviations.push_back(d); });
    checker.feed(text.data(), text.size());
    checker.finish();
    return deviations;
}

}  // namespace qm
