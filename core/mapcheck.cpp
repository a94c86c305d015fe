// The map format checker. It walks the text the way the reader does (tokens completed by a
// space, or by the line feed or end of file after them) and compares each piece with the format.
#include "core/mapcheck.h"

#include "core/map.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The reader keeps this many characters of a token and drops the rest.
constexpr size_t READER_TOKEN_MAX = 4;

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

// What the generator writes for an id: "%d", so no plus sign, no leading zero, no "-0".
bool isPlainNumber(const std::string& text) {
    size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (start == text.size() || (text[start] == '0' && (start == 1 || text.size() > 1)))
        return false;
    for (size_t at = start; at < text.size(); at++)
        if (text[at] < '0' || text[at] > '9')
            return false;
    return true;
}

std::string range(int first, int last) { return std::to_string(first) + " to " + std::to_string(last); }

class Checker {
public:
    explicit Checker(int registered) : registered(registered) {}

    void run(const std::string& text) {
        for (char c : text) {
            if (c == ' ') {
                endToken(true);
            } else if (c == '\n') {
                if (!token.empty())
                    endToken(false);
                endLine();
            } else {
                token += c;
            }
        }
        if (!text.empty() && text.back() != '\n') {
            if (!token.empty())
                endToken(false);
            add(DeviationKind::NO_FINAL_LINE_FEED, line, 0, "the last line has no line feed");
            endLine();
        }
        checkLineCount();
    }

    std::vector<Deviation> deviations;

private:
    void add(DeviationKind kind, int at, int tokenNumber, std::string message) {
        deviations.push_back({kind, at, tokenNumber, std::move(message)});
    }

    void endToken(bool bySpace) {
        tokens++;
        if (line <= MAP_SIZE)
            checkToken(bySpace);
        token.clear();
    }

    void checkToken(bool bySpace) {
        // The common case, a registered id as the generator writes it, needs no closer look.
        if (bySpace && token.size() <= READER_TOKEN_MAX && isPlainNumber(token)) {
            int id = std::atoi(token.c_str());
            if (id >= 0 && id < registered)
                return;
        }
        std::string kept = token.substr(0, READER_TOKEN_MAX);
        if (token.size() > READER_TOKEN_MAX)
            add(DeviationKind::OVER_LONG, line, tokens,
                quoteToken(token) + " has " + std::to_string(token.size()) + " characters; the reader keeps " +
                    quoteToken(kept));
        std::string withoutReturns;
        for (char c : token)
            if (c != '\r')
                withoutReturns += c;
        if (withoutReturns.size() != token.size())
            add(DeviationKind::CARRIAGE_RETURN, line, tokens, quoteToken(token) + " holds a carriage return");
        int id = std::atoi(kept.c_str()); // the reader converts as atoi does
        bool onlyReturns = withoutReturns.empty() && !token.empty();
        if (!onlyReturns && !isPlainNumber(withoutReturns))
            add(DeviationKind::NOT_A_NUMBER, line, tokens,
                quoteToken(token) + " is not a number; read as id " + std::to_string(id));
        if (id < 0 || id >= registered)
            add(DeviationKind::UNKNOWN_ID, line, tokens,
                "id " + std::to_string(id) + " is not registered (ids " + range(0, registered - 1) +
                    " are); read as the unknown node");
        if (!bySpace)
            add(DeviationKind::NO_TRAILING_SPACE, line, tokens, "no space after the last token");
    }

    void endLine() {
        if (line <= MAP_SIZE && tokens != MAP_SIZE) {
            std::string what = std::to_string(tokens) + " tokens, not " + std::to_string(MAP_SIZE) + "; ";
            if (tokens < MAP_SIZE)
                what += "rows " + range(tokens, MAP_SIZE - 1) + " of column " + std::to_string(line - 1) +
                        " get no node";
            else
                what += "tokens " + range(MAP_SIZE + 1, tokens) + " are dropped";
            add(DeviationKind::TOKEN_COUNT, line, 0, what);
        }
        line++;
        tokens = 0;
    }

    void checkLineCount() {
        int lines = line - 1;
        if (lines == MAP_SIZE)
            return;
        std::string what = "the file has " + std::to_string(lines) + " lines, not " + std::to_string(MAP_SIZE) + "; ";
        if (lines < MAP_SIZE)
            add(DeviationKind::LINE_COUNT, lines + 1, 0,
                what + "columns " + range(lines, MAP_SIZE - 1) + " get no node");
        else
            add(DeviationKind::LINE_COUNT, MAP_SIZE + 1, 0, what + "lines " + range(MAP_SIZE + 1, lines) + " are dropped");
    }

    int registered;
    int line = 1;
    int tokens = 0;
    std::string token;
};

} // namespace

const char* kindName(DeviationKind kind) {
    for (const KindName& entry : KIND_NAMES)
        if (entry.kind == kind)
            return entry.name;
    return "?";
}

std::vector<Deviation> checkMapText(const std::string& text, int registered) {
    Checker checker(registered);
    checker.run(text);
    return std::move(checker.deviations);
}

std::string quoteToken(const std::string& token) {
    std::string out = "\"";
    for (unsigned char c : token) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}
