// The map file's format checked strictly: every place where a file departs from what the
// generator writes, with its line and token, and what the reader makes of it.
#pragma once

#include <string>
#include <vector>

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
    int line;  // from 1
    int token; // from 1 on its line; 0 when the deviation concerns the whole line or file
    std::string message;
};

// The short name of a kind, as printed and in JSON ("not-a-number").
const char* kindName(DeviationKind kind);

// Checks map text against the format under a registry of `registered` nodes (ids 0 to
// registered - 1). Lines past the 50th are reported once, as a whole; every token of the first
// 50 lines is checked, including the ones past the 50th that the reader drops.
std::vector<Deviation> checkMapText(const std::string& text, int registered);

// A token as it reads in a message: quoted, with control and other bytes escaped.
std::string quoteToken(const std::string& token);
