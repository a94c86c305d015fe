// Writing the world page: its data as JSON in the element the page reads it from.
#include "worldtool/pagefile.h"

#include "core/node.h"
#include "page/assets.h"
#include "worldtool/base64.h"
#include "worldtool/json.h"
#include "worldtool/picture.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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
void writeData(JsonWriter& json, const std::vector<PageMap>& maps) {
    json.beginObject().key("nodes").beginArray();
    for (int id = 0; id < nextid; id++)
        json.beginObject().key("name").string(nodelist[id]->name).key("colour").string(colourCode(nodelist[id])).endObject();
    json.endArray().key("maps").beginArray();
    for (const PageMap& map : maps)
        json.beginObject().key("name").string(map.name).key("text").string(map.text).endObject();
    json.endArray().key("generator").string(base64(bytesOf(PAGE_GENERATOR))).endObject();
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

int pageFile(const std::vector<PageMap>& maps, std::string& page) {
    char* data = nullptr;
    size_t size = 0;
    FILE* text = open_memstream(&data, &size);
    if (!text)
        return errno;
    JsonWriter json(text);
    writeData(json, maps);
    int error = std::fclose(text) == 0 ? 0 : errno;
    std::string written(data ? data : "", size);
    std::free(data);
    if (error)
        return error;
    page = bytesOf(PAGE_TEMPLATE);
    page.replace(page.find(PAGE_DATA_MARKER), std::strlen(PAGE_DATA_MARKER), scriptSafe(written));
    return 0;
}
