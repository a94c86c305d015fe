// Command lines of the subcommands: a table of options, each parsing its own value, and the
// positional arguments. Every mistake is one ERROR line naming the subcommand and the option.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm {

struct Option {
    const char* name;   // "--scale"
    const char* letter; // "-o", or nullptr
    bool takesValue;
    // Stores the value (null for an option without one); false, after its error line, when bad.
    std::function<bool(const char* value)> take;
};

enum class Parsed { OK, HELP, FAILED };

// Parses argv[1..] of a subcommand: "--help" or "-h" anywhere asks for help; "--name VALUE"
// and "--name=VALUE" both work; "--" ends the options. At most `maxPositional` other arguments,
// each of them a path: an empty one (an unset variable in a script) is a mistake.
Parsed parseCommandLine(const std::string& command, int argc, char** argv, const std::vector<Option>& options,
                        std::vector<std::string>& positional, size_t maxPositional);

// Where a parsed command line ends the command at once: the status after showing `help` on
// `out`, or after the error line already logged; nothing when the command goes on.
std::optional<int> stopStatus(Parsed parsed, const char* help, FILE* out);

// Logs a usage mistake of `command` as one ERROR line.
void usageError(const std::string& command, const std::string& message);

// An option taking a path, stored in `target`; an empty one is a mistake.
std::function<bool(const char*)> pathValue(const std::string& command, const char* option, std::string& target);

// "-o FILE" / "--output FILE" of a command that writes one file, stored in `target`; "-" names
// standard output (see writeOutput in commands.h).
Option outputOption(const std::string& command, std::string& target);

// An option taking a whole number from `min` to `max`, stored in `target`.
std::function<bool(const char*)> wholeNumber(const std::string& command, const char* option, long long min,
                                             long long max, long long& target);

}  // namespace qm
