// Cost of a text block as TEXT objects pay it: the whole block is rendered
// anew on every drawn frame.
#include "foundation/Font.h"
#include "foundation/text_block.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// SDL video on its dummy driver and a temporary working folder whose fonts/
// holds the free font, for the life of one benchmark.
class FontFolder {
public:
    FontFolder()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_VIDEO);
        TTF_Init();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "qrv2-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
        std::filesystem::create_directories(dir / "fonts");
        std::filesystem::copy_file(QRV2_FREE_FONT, dir / "fonts" / "free.ttf");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    ~FontFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
        std::filesystem::remove_all(dir, ignored);
        TTF_Quit();
        SDL_Quit();
    }

private:
    std::filesystem::path dir;
    std::filesystem::path previous;
};

const char* const speech = "Welcome, traveller! The bridge to the north is out, so take the "
                           "ferry at the harbour.\nMind the toll.";

// Argument: frame kind (0 none, 1 rounded box, 2 speech bubble); the text is
// wrapped at 160 pixels.
void BM_draw_text_block(benchmark::State& state)
{
    FontFolder folder;
    qrv2::Font font("free.ttf", 12);
    int frame = static_cast<int>(state.range(0));
    for (auto _ : state) {
        SDL_Rect offset;
        SDL_Surface* block = qrv2::draw_text_block(&offset, &font, speech, 0, 160, frame, 1, 2,
                                                   800, 1, 0, 2000, 255, 255, 255, 255, 30, 60,
                                                   160, 255, 255, 255, 255, 255);
        benchmark::DoNotOptimize(block);
        SDL_FreeSurface(block);
    }
}
BENCHMARK(BM_draw_text_block)->Arg(0)->Arg(1)->Arg(2);

void BM_measure_text_block(benchmark::State& state)
{
    FontFolder folder;
    qrv2::Font font("free.ttf", 12);
    int frame = static_cast<int>(state.range(0));
    for (auto _ : state) {
        SDL_Rect size;
        qrv2::measure_text_block(&size, &font, speech, 0, 160, frame, 1, 2, 800, 1, 0, 2000);
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(BM_measure_text_block)->Arg(0)->Arg(2);

}  // namespace
