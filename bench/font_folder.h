// Benchmark support: SDL video on its dummy driver and a temporary working
// folder whose fonts/ holds the free font, for the life of one benchmark.
#pragma once

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qrv2 {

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

}  // namespace qrv2
