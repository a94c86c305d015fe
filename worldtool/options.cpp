// The command-line parser of the subcommands.
#include "worldtool/options.h"

#include "worldtool/commands.h"
#include "core/game.h"
#include "core/printable.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qm {

namespace {

// Compares the whole word, so "-oFILE" matches nothing. The letter is tested for null first, since
// a std::string must not be compared with a null pointer. The result points into `options` and is
// good only as long as that vector is.
const Option* findOption(const std::vector<Option>& options, const std::string& word) {
    for (const Option& option : options)
        if (word == option.name || (option.letter && word == option.letter))
            return &option;
    return nullptr;
}

bool isHelp(const char* word) { return std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0; }

} // namespace

void usageError(const std::string& command, const std::string& message) {
    log(command + ": " + message + " (see worldtool " + command + " --help)", LOG_ERROR);
}

Parsed parseCommandLine(const std::string& command, int argc, char** argv, const std::vector<Option>& options,
                        std::vector<std::string>& positional, size_t maxPositional) {
    // A pass of its own ahead of the parsing, so that help wins over a mistake earlier in the line
    // and no option has stored anything yet. It also takes a "-h" that follows "--" or stands as
    // an option's value.
    for (int i = 1; i < argc; i++)
        if (isHelp(argv[i]))
            return Parsed::HELP;
    bool optionsEnded = false;
    for (int i = 1; i < argc; i++) {
        std::string word = argv[i];
        // A lone "-" is too short to be an option and counts as positional; so does an empty word,
        // refused below.
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            if (positional.size() == maxPositional) {
                usageError(command, "unexpected argument " + quotedPrintable(word));
                return Parsed::FAILED;
            }
            if (word.empty()) {
                usageError(command, "an empty argument where a file is named");
                return Parsed::FAILED;
            }
            positional.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        // Only the first "=" splits: "--output=a=b" gives the value "a=b". Without one, `equals`
        // is npos and substr keeps the whole word.
        size_t equals = word.find('=');
        std::string name = word.substr(0, equals);
        const Option* option = findOption(options, name);
        if (!option) {
            usageError(command, "unknown option " + printable(name));
            return Parsed::FAILED;
        }
        const char* value = nullptr;
        if (equals != std::string::npos) {
            if (!option->takesValue) {
                usageError(command, name + " takes no value");
                return Parsed::FAILED;
            }
            // "--output=" gives an empty value, not a null one, and leaves it to the option's
            // `take` to refuse.
            value = argv[i] + equals + 1;
        } else if (option->takesValue) {
            if (i + 1 == argc) {
                usageError(command, name + " needs a value");
                return Parsed::FAILED;
            }
            // The next word is the value whatever it looks like, even "--"; moving `i` keeps it
            // from being parsed again.
            value = argv[++i];
        }
        // Options are stored as they are met, so a repeated one is taken again, and a later
        // failure leaves the earlier ones stored.
        if (!option->take(value))
            return Parsed::FAILED;
    }
    return Parsed::OK;
}

std::function<bool(const char*)> pathValue(const std::string& command, const char* option, std::string& target) {
    // `target` is held by reference and must outlive the returned function.
    return [command, option, &target](const char* value) {
        if (*value == '\0') {
            usageError(command, std::string(option) + " needs a path, not an empty one");
            return false;
        }
        target = value;
        return true;
    };
}

Option outputOption(const std::string& command, std::string& target) {
    return {"--output", "-o", true, pathValue(command, "--output", target)};
}

std::function<bool(const char*)> wholeNumber(const std::string& command, const char* option, long long min,
                                             long long max, long long& target) {
    return [command, option, min, max, &target](const char* value) {
        char* end = nullptr;
        // strtoll sets errno on overflow but never clears it, so an old ERANGE would refuse a good
        // number.
        errno = 0;
        long long number = std::strtoll(value, &end, 10);
        // strtoll itself would skip leading spaces and take a "+"; the test of the first character
        // refuses " 5" and "+5", that of `end` refuses "5x" and a bare "-".
        bool plain = *value != '\0' && *end == '\0' && (*value == '-' || (*value >= '0' && *value <= '9'));
        if (!plain || errno == ERANGE || number < min || number > max) {
            usageError(command, std::string(option) + " needs a whole number from " + std::to_string(min) + " to " +
                                    std::to_string(max) + ", not " + quotedPrintable(value));
            return false;
        }
        target = number;
        return true;
    };
}

std::optional<int> stopStatus(Parsed parsed, const char* help, FILE* out) {
    switch (parsed) {
    case Parsed::HELP:
        std::fputs(help, out);
        return STATUS_OK;
    case Parsed::FAILED:
        return STATUS_FAILED;
    case Parsed::OK:
        break;
    }
    return std::nullopt;
}

}  // namespace qm
