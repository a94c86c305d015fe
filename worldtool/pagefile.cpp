// Writing the world page: its data as JSON in the element the page reads it from.
#include "worldtool/pagefile.h"

#include "core/node.h"
#include "page/assets.h"
#include "worldtool/base64.h"
#include "worldtool/json.h"
#include "worldtool/picture.h"

#include <cstdio>
#include <cstring>

namespace {

std::string colourCode(const Node* node) {
    Rgb rgb = nodeColour(node);
    char code[8];
    std::snprintf(code, sizeof code, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
    return code;
}

std::string bytesOf(const EmbeddedFile& file) { return std::string(reinterpret_cast<const char*>(file.data), file.size); }

// Names and maps go in as one character per byte: they need not be UTF-8.
std::string pageData(const std::vector<PageMap>& maps) {
    std::string json = "{\"nodes\":[";
    for (int id = 0; id < nextid; id++)
        json += std::string(id ? "," : "") + "{\"name\":" + jsonString(nodelist[id]->name) + ",\"colour\":\"" +
                colourCode(nodelist[id]) + "\"}";
    json += "],\"maps\":[";
    for (size_t i = 0; i < maps.size(); i++)
        json += std::string(i ? "," : "") + "{\"name\":" + jsonString(maps[i].name) +
                ",\"text\":" + jsonString(maps[i].text) + "}";
    json += "],\"generator\":\"" + base64(bytesOf(PAGE_GENERATOR)) + "\"}";
    return json;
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

std::string pageFile(const std::vector<PageMap>& maps) {
    std::string page = bytesOf(PAGE_TEMPLATE);
    page.replace(page.find(PAGE_DATA_MARKER), std::strlen(PAGE_DATA_MARKER), scriptSafe(pageData(maps)));
    return page;
}
