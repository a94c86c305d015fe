// worldtool's speed, each against its yardstick:
//  - find's seeds per second on 1 and on 8 threads, against in-process generation with libc's rand
//    (find on one thread should reach at least half of it, on 8 threads at least 6 times one thread);
//  - render --legend of one world at the viewer's scale, against encoding the same picture with
//    libpng alone (render should take at most 3 times as long); the font is loaded once, as a run
//    of worldtool does, and the legend's text laid out and drawn on every render.
// BM_Targets times all of them side by side in each iteration and reports the three ratios, so
// that a load that comes and goes on the machine touches both sides of each ratio alike.
#include "worldtool/canvas.h"
#include "core/mapreader.h"
#include "core/map.h"
#include "terrain/mapgen.h"
#include "worldtool/picture.h"
#include "bench/support/shippednodes.h"
#include "core/save.h"
#include "worldtool/search.h"
#include "worldtool/text.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qm {

namespace {

// A criterion no world meets, so that the search's output costs nothing.
constexpr int NO_WORLD_HAS = MAX_LAKES + 1;
constexpr int RENDERED_SEED = 1400;
// Dozens of blocks of seeds for each thread, so that the last blocks leave few threads idle.
constexpr int64_t SEEDS_PER_THREAD = 40000;

template <class Work>
double seconds(Work work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void generateWithLibcRand(const Registry& registry, int seed, int count, Map& map) {
    for (int i = 0; i < count; i++) {
        std::srand(seed + i);
        Mapgen generate(registry, &map);
        benchmark::DoNotOptimize(map.nodes[0][0]);
    }
}

void findSeeds(int64_t from, int64_t count, int threads) {
    Criteria criteria;
    criteria[Criterion::LAKES] = Span{NO_WORLD_HAS, NO_WORLD_HAS};
    SearchPlan plan{from, from + count - 1, criteria, threads, 0};
    search(plan, [](const Match&) {}, [](int64_t) { return true; }, std::chrono::milliseconds(50));
}

std::string worldText() {
    Map map;
    std::srand(RENDERED_SEED);
    Mapgen generate(shippedRegistry(), &map);
    return formatMap(&map);
}

TextFont legendFont() {
    TextFont font;
    std::string error;
    if (!font.load(LEGEND_FONT_FAMILY, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    return font;
}

// What render --legend does once its map file is read and its font loaded: load, draw, encode.
void render(const std::string& text, const TextFont& font, std::string& png) {
    const Registry& registry = shippedRegistry();
    Map map;
    loadMapText(registry, &map, text.data(), static_cast<long>(text.size()));
    Canvas canvas = drawWorld(registry, map, CELL_PIXELS, &font);
    std::string error;
    encodePng(canvas, png, error);
    benchmark::DoNotOptimize(png.data());
}

void appendToString(png_structp writer, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(writer))->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// The same picture, already drawn, through libpng's own calls with its defaults.
void encodeWithLibpngAlone(const Canvas& canvas, std::string& png) {
    std::vector<png_bytep> rows(canvas.height());
    for (int y = 0; y < canvas.height(); y++)
        rows[y] = const_cast<png_bytep>(canvas.row(y));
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

Canvas drawnWorld(const TextFont& font) {
    std::string text = worldText();
    const Registry& registry = shippedRegistry();
    Map map;
    loadMapText(registry, &map, text.data(), static_cast<long>(text.size()));
    return drawWorld(registry, map, CELL_PIXELS, &font);
}

void BM_GenerateWithLibcRand(benchmark::State& state) {
    const Registry& registry = shippedRegistry();
    Map map;
    int seed = 0;
    for (auto _ : state)
        generateWithLibcRand(registry, seed++, 1, map);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GenerateWithLibcRand);

void BM_FindSeeds(benchmark::State& state) {
    const int64_t seeds = SEEDS_PER_THREAD * state.range(0);
    int64_t from = 0;
    for (auto _ : state) {
        findSeeds(from, seeds, static_cast<int>(state.range(0)));
        from += seeds;
    }
    state.SetItemsProcessed(state.iterations() * seeds);
}
BENCHMARK(BM_FindSeeds)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Render(benchmark::State& state) {
    std::string text = worldText();
    TextFont font = legendFont();
    std::string png;
    for (auto _ : state)
        render(text, font, png);
}
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);

void BM_EncodeWithLibpngAlone(benchmark::State& state) {
    Canvas canvas = drawnWorld(legendFont());
    std::string png;
    for (auto _ : state)
        encodeWithLibpngAlone(canvas, png);
}
BENCHMARK(BM_EncodeWithLibpngAlone)->Unit(benchmark::kMillisecond);

void BM_Targets(benchmark::State& state) {
    const Registry& registry = shippedRegistry();
    const int worlds = static_cast<int>(SEEDS_PER_THREAD / 2);
    const int pictures = 20;
    std::string text = worldText();
    TextFont font = legendFont();
    Canvas canvas = drawnWorld(font);
    Map map;
    std::string png;
    int64_t from = 0;
    double findVsGeneration = 0, eightVsOne = 0, renderVsLibpng = 0;
    for (auto _ : state) {
        double generation = worlds / seconds([&] { generateWithLibcRand(registry, static_cast<int>(from), worlds, map); });
        double one = worlds / seconds([&] { findSeeds(from, worlds, 1); });
        double eight = 8 * worlds / seconds([&] { findSeeds(from, 8 * worlds, 8); });
        double rendering = seconds([&] {
            for (int i = 0; i < pictures; i++)
                render(text, font, png);
        });
        double encoding = seconds([&] {
            for (int i = 0; i < pictures; i++)
                encodeWithLibpngAlone(canvas, png);
        });
        findVsGeneration += one / generation;
        eightVsOne += eight / one;
        renderVsLibpng += rendering / encoding;
        from += 8 * worlds;
    }
    state.counters["find_1_vs_generation"] = benchmark::Counter(findVsGeneration, benchmark::Counter::kAvgIterations);
    state.counters["find_8_vs_find_1"] = benchmark::Counter(eightVsOne, benchmark::Counter::kAvgIterations);
    state.counters["render_vs_libpng"] = benchmark::Counter(renderVsLibpng, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Targets)->Iterations(3)->Unit(benchmark::kSecond);

} // namespace

}  // namespace qm
