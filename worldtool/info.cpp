// worldtool info: a map file checked against the format, deviation by deviation as they are
// found, then a summary of the world it holds as the viewer would load it. The file is read once,
// piece by piece, by the core's reader and the checker together, so that a file of any size is
// checked in the same small memory.
#include "core/fileerror.h"
#include "core/game.h"
#include "core/json.h"
#include "core/load.h"
#include "core/map.h"
#include "core/mapcheck.h"
#include "core/node.h"
#include "core/paths.h"
#include "core/printable.h"
#include "core/words.h"
#include "terrain/summary.h"
#include "worldtool/commands.h"
#include "worldtool/options.h"

#include <string>
#include <vector>

namespace qm {

namespace {

const char* const COMMAND = "info";

const char* const HELP =
    "usage: worldtool info [MAP] [--json]\n"
    "Checks the map file MAP (default world/map) against the map format and reports every\n"
    "deviation as PATH:LINE:TOKEN: KIND: what it is and what the reader makes of it (line L holds\n"
    "column L-1, its token T row T-1; TOKEN is left out where the whole line is meant). Then a\n"
    "summary of the world as the viewer loads it: the count of each node, the highest and lowest\n"
    "surface rows, the longest flat stretch, ore, lakes and trees.\n"
    "Kinds: line-count, token-count, not-a-number, unknown-id, no-trailing-space, carriage-return,\n"
    "over-long, no-final-line-feed.\n\n"
    "  --json  the same as one JSON object\n";

const std::vector<ExitStatus> EXIT_STATUSES = {
    {STATUS_OK, "the file is well-formed"},
    {STATUS_DIFFERENT, "the file deviates from the map format"},
    {STATUS_FAILED, "a mistake on the command line, no node list, the file cannot be read or the report not written"},
};

// The report in each of its two forms: deviations as they come, then the summary.
class TextReport {
public:
    // Keeps its own copy of the path, made printable once here, since it opens every deviation
    // line.
    TextReport(FILE* out, const Registry& registry, const std::string& path)
        : out(out), registry(registry), path(printable(path)) {}

    void deviation(const Deviation& d) {
        std::string at = path + ":" + std::to_string(d.line) + (d.token ? ":" + std::to_string(d.token) : "");
        std::fprintf(out, "%s: %s: %s\n", at.c_str(), kindName(d.kind), d.message.c_str());
    }

    void summary(long long deviations, const WorldSummary& summary) {
        // The count comes from the checker rather than from this class, which keeps no tally of
        // the lines it has printed.
        if (deviations == 0)
            std::fprintf(out, "%s: well-formed\n", path.c_str());
        else
            std::fprintf(out, "%s: %s from the map format\n", path.c_str(),
                         counted(deviations, "deviation", "deviations").c_str());
        std::fprintf(out, "nodes:\n");
        // Ids run from 0 to size() - 1 and index both the registry and the counts, so the summary
        // must have been made with this same registry.
        for (int id = 0; id < registry.size(); id++)
            std::fprintf(out, "  %d %s: %d\n", id, printable(registry.byId(id)->name).c_str(), summary.counts[id]);
        // Cells without a node have no id and so no line in the loop above; they get one of their
        // own, only when there are some.
        if (summary.empty > 0)
            std::fprintf(out, "  no node: %d\n", summary.empty);
        const Survey& w = summary.world;
        // NO_GROUND in highest marks a world without any surface; the rows and columns are printed
        // only when it is absent.
        if (w.highest == Survey::NO_GROUND)
            std::fprintf(out, "surface: none\n");
        else
            std::fprintf(out, "surface: highest row %d (column %d), lowest row %d (column %d)\n", w.highest,
                         w.highestColumn, w.lowest, w.lowestColumn);
        std::fprintf(out, "longest flat: %s, from column %d\n", counted(w.flatLength, "column", "columns").c_str(),
                     w.flatStart);
        std::fprintf(out, "ore: %d\n", w.ore);
        std::fprintf(out, "lakes: %zu\n", w.lakes.size());
        for (const Lake& lake : w.lakes)
            std::fprintf(out, "  %s, top row %d, %s\n", spanned(lake.left, lake.right, "column", "columns").c_str(),
                         lake.top, counted(lake.cells, "cell", "cells").c_str());
        std::fprintf(out, "trees: %zu\n", w.trees.size());
        for (const Tree& tree : w.trees)
            std::fprintf(out, "  column %d, ground row %d\n", tree.column, tree.ground);
    }

private:
    FILE* out;
    const Registry& registry;
    const std::string path; // as it prints
};

// One object; it opens with the first deviation, so that a file that cannot be read prints nothing.
class JsonReport {
public:
    // The path is held by reference, not copied: the caller's string must live as long as the
    // report. infoCommand's local path does, since the report is gone before that function
    // returns.
    JsonReport(FILE* out, const Registry& registry, const std::string& path)
        : out(out), json(out), registry(registry), path(path) {}

    void deviation(const Deviation& d) {
        // Whichever call comes first opens the object, so later deviations simply add to the same
        // array.
        begin();
        json.beginObject().key("line").number(d.line).key("token");
        // The key is written either way, so each entry has the same four members; token 0, a
        // deviation of the whole line, becomes null.
        if (d.token)
            json.number(d.token);
        else
            json.null();
        json.key("kind").string(kindName(d.kind)).key("message").string(d.message).endObject();
    }

    void summary(long long deviations, const WorldSummary& summary) {
        // Needed for a well-formed file, where no deviation has opened the object: the array is
        // then opened here and closed at once, giving an empty list.
        begin();
        // Ends the list of deviations, so deviation() must not be called after summary(): its
        // entry would land outside the array.
        json.endArray().key("well_formed").boolean(deviations == 0);
        writeSummaryJson(registry, summary, json);
        json.endObject();
        std::fputc('\n', out);
    }

private:
    void begin() {
        // Makes repeated calls harmless; a second opening would nest another object inside the
        // array.
        if (begun)
            return;
        begun = true;
        json.beginObject().key("path").string(path).key("deviations").beginArray();
    }

    FILE* out;
    JsonWriter json;
    const Registry& registry;
    // Refers to the caller's string.
    const std::string& path;
    bool begun = false;
};

// Runs the check once for either form of report. Report needs only deviation() and summary(); the
// first is called while the file is being read, the second once at the end.
template <class Report>
int check(const Registry& registry, const std::string& path, Report report) {
    Map map;
    // The callback holds report by reference, so the deviations and the later summary go to the
    // same object, which matters to JsonReport's begun flag.
    MapChecker checker(registry.size(), [&](const Deviation& d) { report.deviation(d); });
    // The loader hands each piece it reads to the checker as well, so one pass both fills the map
    // and checks the bytes. A read error ends here with STATUS_FAILED and no summary, as the map
    // is incomplete.
    if (int error =
            loadMap(registry, &map, path, [&](const char* data, size_t size) { checker.feed(data, size); })) {
        log(std::string(COMMAND) + ": " + readFailure(path, error), LOG_ERROR);
        return STATUS_FAILED;
    }
    // Some deviations, such as a missing final line feed, show only when the input has ended. They
    // must be reported before the count is read and before the summary closes the JSON list.
    checker.finish();
    report.summary(checker.deviations(), summarise(registry, map));
    // Deviations do not stop the summary; they only change the exit status, so a script can tell a
    // deviating file from an unreadable one.
    return checker.deviations() == 0 ? STATUS_OK : STATUS_DIFFERENT;
}

} // namespace

int infoCommand(int argc, char** argv, FILE* out) {
    bool json = false;
    std::vector<Option> options = {
        {"--json", nullptr, false, [&](const char*) { json = true; return true; }},
    };
    std::vector<std::string> positional;
    if (std::optional<int> status = stopStatus(parseCommandLine(COMMAND, argc, argv, options, positional, 1),
                                               withExitStatuses(HELP, EXIT_STATUSES).c_str(), out))
        return *status;
    // A local string that outlives the call to check below, as JsonReport requires.
    std::string path = positional.empty() ? MAP_PATH : positional[0];

    const Registry& registry = startGame();
    // The checker takes the number of known ids from the registry, so without a node list there is
    // nothing to judge the file's ids by.
    if (!haveNodeList(registry, COMMAND))
        return STATUS_FAILED;
    // The two reports are unrelated types, so the choice is made here, each branch calling its own
    // instance of check.
    return json ? check(registry, path, JsonReport(out, registry, path))
                : check(registry, path, TextReport(out, registry, path));
}

}  // namespace qm
