// Cost of a text block as TEXT objects pay it: the whole block is rendered
// anew on every drawn frame.
#include "bench/font_folder.h"
#include "foundation/Font.h"
#include "foundation/text_block.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

const char* const speech = "Welcome, traveller! The bridge to the north is out, so take the "
                           "ferry at the harbour.\nMind the toll.";

// Argument: frame kind (0 none, 1 rounded box, 2 speech bubble); the text is
// wrapped at 160 pixels.
void BM_draw_text_block(benchmark::State& state)
{
    qrv2::FontFolder folder;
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
    qrv2::FontFolder folder;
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
