// The map file's format checked strictly: every place where a file departs from what the
// generator writes, with its line and token, and what the reader makes of it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace qm {

enum class DeviationKind {
    LINE_COUNT,         // not 50 lines
    TOKEN_COUNT,        // a line without 50 tokens
    NOT_A_NUMBER,       // a token that is not a plain decimal id
    UNKNOWN_ID,         // an id the node registry does not have
    NO_TRAILING_SPACE,  // a token ended by the line feed or the end of the file
    CARRIAGE_RETURN,    // a carriage return inside a token
    OVER_LONG,          // a token longer than the reader keeps
    NO_FINAL_LINE_FEED, // the file does not end with a line feed
};

struct Deviation {
    DeviationKind kind;
    long long line;  // from 1
    long long token; // from 1 on its line; 0 when the deviation concerns the whole line or file
    std::string message;
};

// The short name of a kind, as printed and in JSON ("not-a-number").
const char* kindName(DeviationKind kind);

// The checker over map text that comes piece by piece, under a registry of `registered` nodes
// (ids 0 to registered - 1). Each deviation goes to `report` as soon as it is found; nothing of
// the text is kept but a few facts about the token being read, so a file of any size is checked
// in the same small memory. Lines past the 50th are reported once, as a whole; so are the tokens
// past the 50th of a line, which the reader drops: as the line's token count.
class MapChecker {
public:
    MapChecker(int registered, std::function<void(const Deviation&)> report);

    void feed(const char* data, size_t size);
    // The end of the text.
    void finish();

    long long deviations() const { return found; }

    // What a message shows of a token: its first bytes, at most this many.
    static constexpr size_t QUOTED_MAX = 32;

    struct Token {
        size_t length = 0;  // bytes in all
        std::string head;   // the first QUOTED_MAX of them
        size_t returns = 0; // carriage returns among them
        // Over the bytes other than carriage returns: an optional leading '-', then digits only,
        // the first of them after the sign noted for the rule on leading zeros.
        size_t others = 0;
        bool negative = false;
        bool digitsOnly = true;
        char first = 0;

        void add(char c);
        // Written as "%d" writes an id: no plus sign, no leading zero, no "-0".
        bool plainNumber() const;
    };

private:
    void add(DeviationKind kind, long long at, long long tokenNumber, std::string message);
    void endToken(bool bySpace);
    void checkToken(bool bySpace);
    void endLine();
    void checkLineCount();

    int registered;
    std::function<void(const Deviation&)> report;
    long long found = 0;
    long long line = 1;
    long long tokens = 0; // on the current line
    Token token;
    bool empty = true;
    char last = 0;
};

// Checks a whole text at once; its deviations in order.
std::vector<Deviation> checkMapText(const std::string& text, int registered);

// A token as it reads in a message: quoted, with control and other bytes escaped, cut to its
// first QUOTED_MAX bytes with its real length given when it is longer.
std::string quoteToken(const MapChecker::Token& token);

}  // namespace qm
