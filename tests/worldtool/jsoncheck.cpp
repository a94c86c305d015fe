// A recursive-descent recogniser of JSON (RFC 8259), without building any value.
#include "tests/worldtool/jsoncheck.h"

#include <cstring>

namespace qm {

namespace {

// Walks a text once with a cursor and says whether it is exactly one JSON value. value() looks at
// the next character and hands over to the rule for that kind; sequence() calls back into value()
// for members, so nested text costs stack depth. The rules share the text and the cursor, which
// only moves forward: a rule that fails may stop partway, and its false ends the walk. The text is
// held by reference and must outlive the object.
class Recogniser {
public:
    explicit Recogniser(const std::string& text) : s(text) {}

    bool whole() {
        space();
        if (!value())
            return false;
        space();
        return at == s.size();
    }

private:
    void space() {
        // strchr also finds the terminating zero of its set, so without the last test a zero byte
        // in the text would pass as white space.
        while (at < s.size() && std::strchr(" \t\r\n", s[at]) && s[at] != '\0')
            at++;
    }
    bool eat(char c) {
        if (at < s.size() && s[at] == c) {
            at++;
            return true;
        }
        return false;
    }
    bool word(const char* w) {
        size_t n = std::strlen(w);
        // compare cuts the count to what is left, so a text ending in "tru" compares unequal
        // instead of being read past its end.
        if (s.compare(at, n, w) != 0)
            return false;
        at += n;
        return true;
    }
    bool digits() {
        size_t start = at;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9')
            at++;
        return at > start;
    }
    bool number() {
        eat('-');
        // A leading zero stands alone: in "01" the 0 is taken, the 1 stays unread, and the caller
        // meets it where a comma, a bracket or the end must be.
        if (!eat('0') && !digits())
            return false;
        if (eat('.') && !digits())
            return false;
        if (eat('e') || eat('E')) {
            if (!eat('+'))
                eat('-');
            if (!digits())
                return false;
        }
        return true;
    }
    bool string() {
        if (!eat('"'))
            return false;
        while (at < s.size()) {
            unsigned char c = s[at++];
            if (c == '"')
                return true;
            if (c < 0x20)
                return false;
            if (c != '\\')
                continue;
            if (at >= s.size())
                return false;
            char e = s[at++];
            if (e == 'u') {
                for (int i = 0; i < 4; i++, at++)
                    if (at >= s.size() || !std::strchr("0123456789abcdefABCDEF", s[at]) || s[at] == '\0')
                        return false;
            } else if (!std::strchr("\"\\/bfnrt", e) || e == '\0') {
                return false;
            }
        }
        return false;
    }
    template <class Item>
    bool sequence(char open, char close, Item item) {
        if (!eat(open))
            return false;
        space();
        if (eat(close))
            return true;
        // After a comma an item must follow, so "[1,]" fails in item() at the closing bracket.
        do {
            space();
            if (!item())
                return false;
            space();
        } while (eat(','));
        return eat(close);
    }
    bool value() {
        if (at >= s.size())
            return false;
        switch (s[at]) {
        case '{':
            return sequence('{', '}', [this] {
                if (!string())
                    return false;
                space();
                if (!eat(':'))
                    return false;
                space();
                return value();
            });
        case '[':
            return sequence('[', ']', [this] { return value(); });
        case '"':
            return string();
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default:
            return number();
        }
    }

    const std::string& s;
    size_t at = 0;
};

} // namespace

bool isJson(const std::string& text) { return Recogniser(text).whole(); }

}  // namespace qm
