#include "foundation/waves.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace qrv2 {

void draw_reflection(SDL_Surface* source, int y, SDL_Surface* output, float kh, float kv, float oh,
                     float ov, float wave_height, int centre_x, int centre_y)
{
    
}

void draw_refraction(SDL_Surface* source, const SDL_Rect& area, SDL_Surface* output, float distance,
                     float kh, float kv, float oh, float ov, float wave_height)
{
    
}

void free_wave_caches()
{
    
}

}  // namespace qrv2
