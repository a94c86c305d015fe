// Writing the world page: its data as JSON in the element the page reads it from.
#include "worldtool/pagefile.h"

#include "core/json.h"
#include "core/node.h"
#include "page/assets.h"
#include "seedsearch/criteria.h"
#include "worldtool/base64.h"
#include "worldtool/picture.h"

#include <cstdio>
#include <cstring>

namespace qm {

namespace {

std::string colourCode(const Node* node) {
    Rgb rgb = nodeColour(node);
    char code[8];
    std::snprintf(code, sizeof code, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
    return code;
}

std::string bytesOf(const EmbeddedFile& file) { return std::string(reinterpret_cast<const char*>(file.data), file.size); }

const char* const READS[] = {"value", "lake", "trunk"};
const char* const STAGES[] = {"profile", "lake_insets", "ore", "trees"};

// The table of criteria, as the page's form, gallery and funnel are made from it, and the order
// in which the search decides them.
void writeCriteria(JsonWriter& json) {
    json.key("criteria").beginArray();
    for (const CriterionRow& row : CRITERION_TABLE) {
        json.beginObject().key("option").string(row.option).key("key").string(row.key);
        json.key("figure_key").string(row.figureKey).key("label").string(row.label).key("help").string(row.help);
        json.key("reach").beginArray().number(row.reach.first).number(row.reach.last).endArray();
        json.key("reads").string(READS[static_cast<int>(row.reads)]);
        json.key("stage").string(STAGES[static_cast<int>(row.stage)]);
        json.key("always_listed").boolean(row.alwaysListed);
        json.key("at_least_option");
        row.atLeastOption ? json.string(row.atLeastOption) : json.null();
        json.key("at_least_key");
        row.atLeastKey ? json.string(row.atLeastKey) : json.null();
        json.endObject();
    }
    json.endArray().key("decision_order").beginArray();
    for (Criterion criterion : DECISION_ORDER)
        json.number(static_cast<int>(criterion));
    json.endArray();
}

// Names and maps go in as one character per byte: they need not be UTF-8. The criteria go in as
// the JSON text of the shard line, which the page reads as JSON again.
void writeData(JsonWriter& json, const Registry& registry, const std::vector<PageMap>& maps,
               const std::optional<PageMatches>& matches) {
    json.beginObject().key("nodes").beginArray();
    for (int id = 0; id < registry.size(); id++) {
        const Node* node = registry.byId(id);
        json.beginObject().key("name").string(node->name).key("colour").string(colourCode(node)).endObject();
    }
    json.endArray().key("maps").beginArray();
    for (const PageMap& map : maps)
        json.beginObject().key("name").string(map.name).key("text").string(map.text).endObject();
    json.endArray().key("map_limit").number(static_cast<long long>(PAGE_MAP_LIMIT));
    writeCriteria(json);
    if (matches) {
        json.key("matches").beginObject().key("lines").beginArray();
        for (const std::string& line : matches->lines)
            json.string(line);
        json.endArray().key("criteria");
        if (matches->criteria.empty())
            json.null();
        else
            json.string(matches->criteria);
        json.endObject();
    }
    json.key("generator").string(base64(bytesOf(PAGE_GENERATOR))).endObject();
}

} // namespace

std::string scriptSafe(const std::string& json) {
    std::string safe;
    safe.reserve(json.size());
    for (char c : json) {
        if (c == '<')
            safe += "\\u003c";
        else
            safe += c;
    }
    return safe;
}

std::string pageFile(const Registry& registry, const std::vector<PageMap>& maps,
                     const std::optional<PageMatches>& matches) {
    std::string data;
    JsonWriter json(data);
    writeData(json, registry, maps, matches);
    std::string page = bytesOf(PAGE_TEMPLATE);
    page.replace(page.find(PAGE_DATA_MARKER), std::strlen(PAGE_DATA_MARKER), scriptSafe(data));
    return page;
}

}  // namespace qm
