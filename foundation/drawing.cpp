#include "foundation/drawing.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace qrv2 {

void delay_ms(Uint32 ms)
{
    
}

void put_pixel(SDL_Surface* surface, int x, int y, Uint32 pixel)
{
    
}

Uint32 get_pixel(SDL_Surface* surface, int x, int y)
{
    return 0;
}

void lighten_pixel(SDL_Surface* surface, int x, int y, Uint32 colour)
{
    
}

void surface_scale_channels(SDL_Surface* surface, float red, float green, float blue, float alpha,
                            const SDL_Rect* rect)
{
    
}

void surface_tint(SDL_Surface* surface, float strength, int red, int green, int blue, int alpha,
                  const SDL_Rect* rect)
{
    
}

void surface_bicolor(SDL_Surface* surface, float strength, int red1, int green1, int blue1,
                     int alpha1, int red2, int green2, int blue2, int alpha2, const SDL_Rect* rect)
{
    
}

void draw_rect(SDL_Surface* surface, int x, int y, int w, int h, Uint32 pixel)
{
    
}

void draw_rect_clipped(SDL_Surface* surface, int x, int y, int w, int h, Uint32 pixel,
                       const SDL_Rect* clip)
{
    
}

void draw_line(SDL_Surface* surface, int x1, int y1, int x2, int y2, Uint32 pixel)
{
    
}

void draw_thick_line(SDL_Surface* surface, int x1, int y1, int x2, int y2, Uint32 pixel,
                     int thickness)
{
    
}

void flood_fill(SDL_Surface* surface, int x, int y, Uint32 pixel)
{
    
}

void flood_fill_simple(SDL_Surface* surface, int x, int y, Uint32 pixel)
{
    
}

void surface_alpha_from_black(SDL_Surface* surface)
{
    
}

void surface_threshold(SDL_Surface* surface, int threshold)
{
    
}

void surface_alpha_from_surface(SDL_Surface* surface, SDL_Surface* source, int offset_x,
                                int offset_y)
{
    
}

bool segment_intersection(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                          int* out_x, int* out_y)
{
    return false;
}

void draw_mouse_cursor(SDL_Surface* surface)
{
    
}

void draw_button(SDL_Surface* surface, int x, int y, int w, int h, const char* label,
                 TTF_Font* font, bool highlighted)
{
    
}

void draw_button(SDL_Surface* surface, const Button& button, TTF_Font* font, bool highlighted)
{
    
}

SDL_Surface* load_masked_image(const char* file_name, const char* folder)
{
    return nullptr;
}

}  // namespace qrv2
