// worldtool info: a map file checked against the format, deviation by deviation, then a summary
// of the world it holds as the viewer would load it.
#include "worldtool/commands.h"
#include "worldtool/json.h"
#include "core/map.h"
#include "core/mapcheck.h"
#include "core/node.h"
#include "worldtool/options.h"
#include "core/paths.h"
#include "terrain/survey.h"

#include <string>
#include <vector>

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
    "over-long, no-final-line-feed.\n"
    "Exit status: 0 for a well-formed file, 1 when it deviates, 2 when it cannot be read.\n\n"
    "  --json  the same as one JSON object\n";

struct Summary {
    std::vector<int> counts; // by node id
    int empty = 0;           // cells the file does not reach
    Survey world;
};

Summary summarise(const Map& map) {
    Summary summary;
    summary.counts.assign(nextid, 0);
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++) {
            if (const Node* node = map.getNode(x, y))
                summary.counts[node->id]++;
            else
                summary.empty++;
        }
    survey(map, SurveyNodes::fromRegistry(), summary.world);
    return summary;
}

void printText(FILE* out, const std::string& path, const std::vector<Deviation>& deviations,
               const Summary& summary) {
    for (const Deviation& d : deviations) {
        std::string at = path + ":" + std::to_string(d.line) + (d.token ? ":" + std::to_string(d.token) : "");
        std::fprintf(out, "%s: %s: %s\n", at.c_str(), kindName(d.kind), d.message.c_str());
    }
    if (deviations.empty())
        std::fprintf(out, "%s: well-formed\n", path.c_str());
    else
        std::fprintf(out, "%s: %zu deviations from the map format\n", path.c_str(), deviations.size());
    std::fprintf(out, "nodes:\n");
    for (int id = 0; id < nextid; id++)
        std::fprintf(out, "  %d %s: %d\n", id, nodelist[id]->name.c_str(), summary.counts[id]);
    if (summary.empty > 0)
        std::fprintf(out, "  no node: %d\n", summary.empty);
    const Survey& w = summary.world;
    if (w.highest == Survey::NO_GROUND)
        std::fprintf(out, "surface: none\n");
    else
        std::fprintf(out, "surface: highest row %d (column %d), lowest row %d (column %d)\n", w.highest,
                     w.highestColumn, w.lowest, w.lowestColumn);
    std::fprintf(out, "longest flat: %d columns, from column %d\n", w.flatLength, w.flatStart);
    std::fprintf(out, "ore: %d\n", w.ore);
    std::fprintf(out, "lakes: %zu\n", w.lakes.size());
    for (const Lake& lake : w.lakes)
        std::fprintf(out, "  columns %d to %d, top row %d, %d cells\n", lake.left, lake.right, lake.top, lake.cells);
    std::fprintf(out, "trees: %zu\n", w.trees.size());
    for (const Tree& tree : w.trees)
        std::fprintf(out, "  column %d, ground row %d\n", tree.column, tree.ground);
}

std::string place(int row, int column) {
    return "{\"row\":" + std::to_string(row) + ",\"column\":" + std::to_string(column) + "}";
}

void printJson(FILE* out, const std::string& path, const std::vector<Deviation>& deviations,
               const Summary& summary) {
    std::string json = "{\"path\":" + jsonString(path) + ",\"well_formed\":" + (deviations.empty() ? "true" : "false");
    json += ",\"deviations\":[";
    for (size_t i = 0; i < deviations.size(); i++) {
        const Deviation& d = deviations[i];
        json += std::string(i ? "," : "") + "{\"line\":" + std::to_string(d.line) +
                ",\"token\":" + (d.token ? std::to_string(d.token) : "null") + ",\"kind\":\"" + kindName(d.kind) +
                "\",\"message\":" + jsonString(d.message) + "}";
    }
    json += "],\"nodes\":[";
    for (int id = 0; id < nextid; id++)
        json += std::string(id ? "," : "") + "{\"id\":" + std::to_string(id) +
                ",\"name\":" + jsonString(nodelist[id]->name) + ",\"count\":" + std::to_string(summary.counts[id]) +
                "}";
    const Survey& w = summary.world;
    json += "],\"no_node\":" + std::to_string(summary.empty) + ",\"surface\":";
    if (w.highest == Survey::NO_GROUND)
        json += "null";
    else
        json += "{\"highest\":" + place(w.highest, w.highestColumn) + ",\"lowest\":" + place(w.lowest, w.lowestColumn) +
                "}";
    json += ",\"longest_flat\":{\"length\":" + std::to_string(w.flatLength) +
            ",\"start\":" + std::to_string(w.flatStart) + "},\"ore\":" + std::to_string(w.ore) + ",\"lakes\":[";
    for (size_t i = 0; i < w.lakes.size(); i++) {
        const Lake& lake = w.lakes[i];
        json += std::string(i ? "," : "") + "{\"left\":" + std::to_string(lake.left) +
                ",\"right\":" + std::to_string(lake.right) + ",\"top\":" + std::to_string(lake.top) +
                ",\"cells\":" + std::to_string(lake.cells) + "}";
    }
    json += "],\"trees\":[";
    for (size_t i = 0; i < w.trees.size(); i++)
        json += std::string(i ? "," : "") + "{\"column\":" + std::to_string(w.trees[i].column) +
                ",\"ground\":" + std::to_string(w.trees[i].ground) + "}";
    json += "]}\n";
    std::fputs(json.c_str(), out);
}

} // namespace

int infoCommand(int argc, char** argv, FILE* out) {
    bool json = false;
    std::vector<Option> options = {
        {"--json", nullptr, false, [&](const char*) { json = true; return true; }},
    };
    std::vector<std::string> positional;
    if (std::optional<int> status = stopStatus(parseCommandLine(COMMAND, argc, argv, options, positional, 1), HELP, out))
        return *status;
    std::string path = positional.empty() ? MAP_PATH : positional[0];

    startGame();
    Map map;
    std::string text;
    if (!readMap(COMMAND, path, map, &text))
        return STATUS_FAILED;
    std::vector<Deviation> deviations = checkMapText(text, nextid);
    Summary summary = summarise(map);
    if (json)
        printJson(out, path, deviations, summary);
    else
        printText(out, path, deviations, summary);
    return deviations.empty() ? STATUS_OK : STATUS_DIFFERENT;
}
