// Speed of the music hook: filling the mixer's 8,192-byte buffers from a
// long WAV track at music volume 100 (a plain copy) and 50 (scaled sample by
// sample), reported in bytes per second.
#include "model/records/Game.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/music.h"

#include <SDL/SDL_sound.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int track_frames = 10 * 44100;  // ten seconds
constexpr int buffer_bytes = 8192;        // what the mixer asks for at a time

// Writes sound/long.wav, 16-bit stereo at 44100 Hz, into folder.
void write_track(const fs::path& folder)
{
    fs::create_directories(folder / "sound");
    std::ofstream out(folder / "sound" / "long.wav", std::ios::binary);
    auto put = [&](std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    std::uint32_t data = track_frames * 4;
    out << "RIFF";
    put(36 + data, 4);
    out << "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(44100, 4);
    put(44100 * 4, 4);
    put(4, 2);
    put(16, 2);
    out << "data";
    put(data, 4);
    for (int i = 0; i < track_frames * 2; ++i) put(static_cast<std::uint16_t>(i * 37), 2);
}

void BM_Music_hook_fill(benchmark::State& state)
{
    fs::path previous = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "qrv2-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    fs::path folder(pattern);
    write_track(folder);
    fs::current_path(folder);
    Sound_Init();
    {
        qrv2::Game game;
        qrv2::ApplicationInstance application(&game);
        application.play_music("long", static_cast<int>(state.range(0)), 0);
        std::vector<Uint8> buffer(buffer_bytes);
        for (auto _ : state) {
            qrv2::myMusicPlayer(&application, buffer.data(), buffer_bytes);
            benchmark::DoNotOptimize(buffer.data());
        }
        state.SetBytesProcessed(state.iterations() * buffer_bytes);
        qrv2::stop_music(&application);
    }
    Sound_Quit();
    fs::current_path(previous);
    fs::remove_all(folder);
}
BENCHMARK(BM_Music_hook_fill)->Arg(100)->Arg(50);

}  // namespace
