// worldtool's speed, each against its yardstick in the same run:
//  - find's seeds per second on 1 and on 8 threads, against in-process generation with libc's rand
//    (find on one thread should reach at least half of it, on 8 threads at least 6 times one thread);
//  - render of one world at the viewer's scale, against encoding the same picture with libpng alone
//    (render should take at most 3 times as long).
#include "canvas.h"
#include "graphics.h"
#include "load.h"
#include "map.h"
#include "mapgen.h"
#include "picture.h"
#include "registry.h"
#include "save.h"
#include "search.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdlib>
#include <vector>

namespace {

// A criterion no world meets, so that the search's output costs nothing.
constexpr int NO_WORLD_HAS = 2500;
constexpr int RENDERED_SEED = 42;

void registerOnce() {
    static bool done = [] {
        registerShippedNodes();
        return true;
    }();
    (void)done;
}

void BM_GenerateWithLibcRand(benchmark::State& state) {
    registerOnce();
    Map map;
    int seed = 0;
    for (auto _ : state) {
        std::srand(seed++);
        Mapgen generate(&map);
        benchmark::DoNotOptimize(map.nodes[0][0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GenerateWithLibcRand);

void BM_FindSeeds(benchmark::State& state) {
    registerOnce();
    // Dozens of blocks of seeds for each thread, so that the last blocks leave few threads idle.
    const int64_t seedsPerRun = 40000 * state.range(0);
    int64_t from = 0;
    for (auto _ : state) {
        Criteria criteria;
        criteria.lakes = NO_WORLD_HAS;
        SearchPlan plan{from, from + seedsPerRun - 1, criteria, static_cast<int>(state.range(0)), 0};
        search(plan, [](const Match&) {}, [](int64_t) { return true; }, std::chrono::milliseconds(50));
        from += seedsPerRun;
    }
    state.SetItemsProcessed(state.iterations() * seedsPerRun);
}
BENCHMARK(BM_FindSeeds)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

std::string worldText() {
    registerOnce();
    Map map;
    std::srand(RENDERED_SEED);
    Mapgen generate(&map);
    return formatMap(&map);
}

void BM_Render(benchmark::State& state) {
    std::string text = worldText();
    std::string png, error;
    for (auto _ : state) {
        Map map;
        loadMapText(&map, text.data(), static_cast<long>(text.size()));
        Canvas canvas = drawWorld(map, CELL_PIXELS, false);
        encodePng(canvas, png, error);
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);

void appendToString(png_structp writer, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(writer))->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// The same picture, already drawn, through libpng's own calls with its defaults.
void BM_EncodeWithLibpngAlone(benchmark::State& state) {
    std::string text = worldText();
    Map map;
    loadMapText(&map, text.data(), static_cast<long>(text.size()));
    Canvas canvas = drawWorld(map, CELL_PIXELS, false);
    std::vector<png_bytep> rows(canvas.height());
    for (int y = 0; y < canvas.height(); y++)
        rows[y] = const_cast<png_bytep>(canvas.row(y));
    std::string png;
    for (auto _ : state) {
        png.clear();
        png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(writer);
        png_set_write_fn(writer, &png, appendToString, flushNothing);
        png_set_IHDR(writer, info, canvas.width(), canvas.height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(writer, info);
        png_write_image(writer, rows.data());
        png_write_end(writer, nullptr);
        png_destroy_write_struct(&writer, &info);
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(BM_EncodeWithLibpngAlone)->Unit(benchmark::kMillisecond);

} // namespace
