// Text from outside (node names, paths, map tokens, command-line words) made safe to print on a
// terminal: a control character in it could otherwise recolour the console, move its cursor or
// ring its bell. The one escaping that every program's text output and log lines go through.
#pragma once

#include <string>
#include <string_view>

namespace qm {

// `bytes` with every control character written as an escape, \t, \r, \n or \xNN (the C0 range,
// DEL and, in UTF-8, the C1 range U+0080 to U+009F), every byte that is not part of a well-formed
// UTF-8 character as \xNN, and the backslash doubled so that no escape is ambiguous. Printable
// ASCII and well-formed UTF-8 characters stay as they are.
std::string printable(std::string_view bytes);

// The same in double quotes, with a double quote inside escaped as \": how a message quotes a
// token or a word.
std::string quotedPrintable(std::string_view bytes);

}  // namespace qm
