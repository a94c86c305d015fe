// Reading the map file: its bytes in chunks, through the one whole-file reader, into the one map
// reader.
#include "core/load.h"

#include "core/mapreader.h"
#include "core/readfile.h"

namespace qm {

int loadMap(const Registry& registry, Map* map, const std::string& path) {
    return loadMap(registry, map, path, nullptr);
}

int loadMap(const Registry& registry, Map* map, const std::string& path,
            const std::function<void(const char* data, size_t size)>& alongside) {
    MapReader reader(registry, map);
    int error = readFile(path, [&](const char* data, size_t size) {
        reader.feed(data, static_cast<long>(size));
        if (alongside)
            alongside(data, size);
    });
    reader.finish();
    return error;
}

}  // namespace qm
