#include "foundation/waves.h"

#include "foundation/SurfaceLock.h"
#include "foundation/truncate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace qrv2 {

namespace {

constexpr int table_size = 4096;
// 1/64 of a turn in table steps: how far apart the wave is sampled for its
// slopes.
constexpr int slope_offset = 64;
constexpr float two_pi = 6.283184f;
constexpr float sixty_degree_steps = 682.6667f;  // 4096 / 6
constexpr float sixty_degrees = 1.0471973f;      // in radians

// Process-wide wave state, used on the main thread only. The sine and cosine
// tables are filled on first use and live for the whole run; the reflection
// tables are cached for one combination of sizes and centre until
// free_wave_caches or a call with another combination.
float sine[table_size];
float cosine[table_size];
bool tables_built = false;

struct ReflectionKey {
    int output_w = 0, output_h = 0;
    int source_w = 0, source_h = 0;
    int centre_x = 320, centre_y = 240;
};
ReflectionKey reflection_key;
// The per-pixel ray geometry, row by row: A, B, C the direction of the ray,
// D, E where it meets the water line's plane.
std::unique_ptr<float[]> table_a, table_b, table_c, table_d, table_e;

void build_tables()
{
    if (tables_built) return;
    for (int i = 0; i < table_size; ++i) {
        double angle = double(i) * double(two_pi) / table_size;
        sine[i] = float(std::sin(angle));
        cosine[i] = float(std::cos(angle));
    }
    tables_built = true;
}

// An angle index reduced to 0 .. 4095 (-1 becomes 4095).
int wrap(int index)
{
    return index & (table_size - 1);
}

int table_index(float value)
{
    return wrap(truncate_to_int(value));
}

Uint32* row_of(SDL_Surface* surface, int y)
{
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
}

void fill_black(SDL_Surface* output)
{
    for (int j = 0; j < output->h; ++j) std::memset(row_of(output, j), 0, output->w * 4u);
}

bool usable(SDL_Surface* source, SDL_Surface* output)
{
    return source && output && source->format->BytesPerPixel == 4 &&
           output->format->BytesPerPixel == 4;
}

void free_reflection_tables()
{
    table_a.reset();
    table_b.reset();
    table_c.reset();
    table_d.reset();
    table_e.reset();
}

// Makes the cached tables fit the key, rebuilding them with this call's y and
// water line height t when the key changed. False when they cannot be had.
bool prepare_reflection_tables(const ReflectionKey& key, int y, float t, float w)
{
    bool same = key.output_w == reflection_key.output_w &&
                key.output_h == reflection_key.output_h &&
                key.source_w == reflection_key.source_w &&
                key.source_h == reflection_key.source_h &&
                key.centre_x == reflection_key.centre_x && key.centre_y == reflection_key.centre_y;
    if (same && table_a) return true;
    free_reflection_tables();
    reflection_key = key;
    std::size_t count = std::size_t(key.output_w) * std::size_t(key.output_h);
    for (auto* table : {&table_a, &table_b, &table_c, &table_d, &table_e})
        table->reset(new (std::nothrow) float[count]);
    if (!table_a || !table_b || !table_c || !table_d || !table_e) {
        free_reflection_tables();
        reflection_key.output_w = reflection_key.output_h = 0;
        reflection_key.source_w = reflection_key.source_h = 0;
        return false;
    }
    float step = sixty_degree_steps * w;
    std::size_t n = 0;
    for (int r = 0; r < key.output_h; ++r) {
        int br = table_index(float(std::int64_t(y) + r - key.centre_y) * sixty_degree_steps * w);
        float a = float(-std::int64_t(key.centre_x)) * sixty_degree_steps * w;
        for (int c = 0; c < key.output_w; ++c, ++n) {
            a += step;
            int ac = table_index(a);
            table_a[n] = sine[ac];
            table_b[n] = cosine[ac] * sine[br];
            table_c[n] = cosine[ac] * cosine[br];
            if (table_b[n] != 0.0f) {
                float m = t / table_b[n];
                table_d[n] = m * table_a[n];
                table_e[n] = m * table_c[n] - 1;
            } else {
                table_d[n] = table_e[n] = 0.0f;
            }
        }
    }
    return true;
}

}  // namespace

void draw_refraction(SDL_Surface* source, const SDL_Rect& area, SDL_Surface* output, float distance,
                     float kh, float kv, float oh, float ov, float wave_height)
{
    if (!usable(source, output)) return;
    SurfaceLock source_lock(source);
    SurfaceLock output_lock(output);
    if (!source_lock.is_locked() || !output_lock.is_locked()) return;
    if (source->w <= 0 || source->h <= 0) {
        fill_black(output);
        return;
    }
    if (wave_height == 0) wave_height = 100;
    // Wavelengths in pixels become table steps per pixel.
    if (kh != 0) kh = table_size / kh;
    if (kv != 0) kv = table_size / kv;
    float s = -50 / wave_height;
    float k = 1 / s;
    build_tables();
    for (int j = 0; j < output->h; ++j) {
        Uint32* out = row_of(output, j);
        int v = table_index((float(j) + ov) * kv);
        int v_next = wrap(v + slope_offset);
        for (int i = 0; i < output->w; ++i) {
            int u = table_index((float(i) + oh) * kh);
            float h = sine[u] * sine[v];
            float slope_x = (sine[wrap(u + slope_offset)] * sine[v] - h) * k;
            float slope_y = (sine[u] * sine[v_next] - h) * k;
            int column = truncate_to_int(float(area.x + i) + slope_x * distance);
            int row = truncate_to_int(float(area.y + j) + slope_y * distance);
            column = std::clamp(column, 0, source->w - 1);
            row = std::clamp(row, 0, source->h - 1);
            out[i] = row_of(source, row)[column];
        }
    }
}

void draw_reflection(SDL_Surface* source, int y, SDL_Surface* output, float kh, float kv, float oh,
                     float ov, float wave_height, int centre_x, int centre_y)
{
    if (!usable(source, output)) return;
    SurfaceLock source_lock(source);
    SurfaceLock output_lock(output);
    if (!source_lock.is_locked() || !output_lock.is_locked()) return;
    int source_w = source->w;
    // Nothing above the water line, or no column to take it from.
    if (source_w <= 0 || source->h <= 0 || y < 1) {
        fill_black(output);
        return;
    }
    if (wave_height == 0) wave_height = 100;
    float w = 1.0f / float(source_w);
    float s = -50 / wave_height;
    float k = 1 / s;
    build_tables();

    // The water line's two ends, both on row y.
    int bl = table_index(float(std::int64_t(y) - centre_y) * sixty_degree_steps * w);
    float t = float(std::sin(double(float(std::int64_t(y) - centre_y) * sixty_degrees * w)) + 1);
    int al = table_index(float(-std::int64_t(centre_x)) * sixty_degree_steps * w);
    int ar = table_index(float(std::int64_t(source_w) - 1 - centre_x) * sixty_degree_steps * w);

    ReflectionKey key;
    key.output_w = output->w;
    key.output_h = output->h;
    key.source_w = source_w;
    key.source_h = source->h;
    key.centre_x = centre_x;
    key.centre_y = centre_y;
    if (!prepare_reflection_tables(key, y, t, w)) {
        fill_black(output);
        return;
    }

    // Where the water line lies edge-on, or its two ends meet, the mapping
    // from rays to source pixels has no value: the reflection stays black.
    float left_den = cosine[al] * sine[bl];
    float right_den = cosine[ar] * sine[bl];
    if (left_den == 0 || right_den == 0) {
        fill_black(output);
        return;
    }
    float ml = t / left_den;
    float lx = sine[al] * ml;
    float lz = cosine[al] * cosine[bl] * ml - 1;
    float mr = t / right_den;
    float rx = sine[ar] * mr;
    float q = -((rx - lx) * float(y)) / (2 * float(source_w));
    if (rx - lx == 0 || q == 0) {
        fill_black(output);
        return;
    }
    float ix = 1 / (rx - lx);
    float iq = 1 / (0 - q);
    int last_row = std::min(y, source->h) - 1;

    std::size_t n = 0;
    for (int j = 0; j < output->h; ++j) {
        Uint32* out = row_of(output, j);
        for (int i = 0; i < output->w; ++i, ++n) {
            float a = table_a[n], b = table_b[n], c = table_c[n], d = table_d[n], e = table_e[n];
            int u = table_index(kh * d + oh);
            int v = table_index(kv * e + ov);
            float h = sine[u] * sine[v];
            float nx = (sine[wrap(u + slope_offset)] * sine[v] - h) * k;
            float ny = s * k;
            float nz = (sine[u] * sine[wrap(v + slope_offset)] - h) * k;
            float dot = 2 * (nx * a + ny * b + nz * c);
            float ray_x = dot * nx - a;
            float ray_y = dot * ny - b;
            float ray_z = dot * nz - c;
            float hit_x = 0, hit_y = 0;
            if (ray_z != 0) {
                float along = (lz - e) / ray_z;
                hit_x = along * ray_x + d;
                hit_y = along * ray_y;
            }
            int column = truncate_to_int(float(source_w) * (hit_x - lx) * ix);
            int row = truncate_to_int(float(y) * (hit_y - q) * iq);
            column = std::clamp(column, 0, source_w - 1);
            row = std::clamp(row, 0, last_row);
            out[i] = row_of(source, row)[column];
        }
    }
}

void free_wave_caches()
{
    free_reflection_tables();
    reflection_key.output_w = reflection_key.output_h = 0;
    reflection_key.source_w = reflection_key.source_h = 0;
}

}  // namespace qrv2
