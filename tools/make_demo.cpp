// Builds the demo game with the kit's own model and writes it, with the
// pictures and sounds it draws and synthesises itself, into a folder:
//   default.qv2, gfx/sheet.bmp, sfx/*.wav, sound/theme.wav
// The game is default.qv2 so that the editor opens it when started in the
// folder, while the player still lists one game there.
// Usage: qrv2_make_demo FOLDER. Nothing in the folder is edited by hand: the
// build runs this program again whenever it changes.
#include "foundation/SurfacePtr.h"
#include "foundation/drawing.h"
#include "foundation/text.h"
#include "model/records/Animation.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Sample.h"
#include "model/records/Tile.h"
#include "model/records/TileSource.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"

#include <SDL/SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

// ---------------------------------------------------------------- pictures

// Where each picture lies on the sheet (x, y, w, h).
struct Cell {
    int x, y, w, h;
};
constexpr int hero_w = 16, hero_h = 24;
Cell hero_frame(int i) { return {i * hero_w, 0, hero_w, hero_h}; }  // 0..5
const Cell ground_cell{0, 32, 160, 16};
const Cell wall_cell{160, 32, 16, 160};
const Cell platform_cell{176, 32, 64, 8};
const Cell lift_cell{176, 48, 48, 8};
const Cell ladder_cell{240, 32, 16, 104};
const Cell gem_cell{256, 32, 12, 12};
const Cell crawler_cell{272, 32, 20, 14};
const Cell hill_cell{0, 200, 160, 48};
const Cell star_cell{300, 32, 4, 4};

void fill(SDL_Surface* sheet, int x, int y, int w, int h, Uint32 rgb)
{
    SDL_Rect r{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
               static_cast<Uint16>(h)};
    SDL_FillRect(sheet, &r, rgb);
}

// The hero: frames 0 stand right, 1 stand left, 2 and 3 walk right, 4 and 5
// walk left. Pure black is transparent.
void draw_hero(SDL_Surface* sheet, int frame)
{
    const Cell c = hero_frame(frame);
    const bool left = frame == 1 || frame >= 4;
    const int stride = frame == 2 || frame == 4 ? 2 : frame == 3 || frame == 5 ? -2 : 0;
    fill(sheet, c.x + 4, c.y + 1, 8, 8, 0xF0C090);            // head
    fill(sheet, c.x + 3, c.y + 0, 10, 3, 0x6A3A1A);           // hair
    fill(sheet, c.x + (left ? 5 : 9), c.y + 4, 2, 2, 0x101010);  // eye
    fill(sheet, c.x + 3, c.y + 9, 10, 8, 0x2A6AD8);           // shirt
    fill(sheet, c.x + (left ? 1 : 13), c.y + 10, 2, 6, 0xF0C090);  // arm
    fill(sheet, c.x + 5 + stride, c.y + 17, 3, 7, 0x303848);  // legs
    fill(sheet, c.x + 9 - stride, c.y + 17, 3, 7, 0x303848);
}

SurfacePtr draw_sheet()
{
    SurfacePtr sheet(SDL_CreateRGBSurface(SDL_SWSURFACE, 512, 256, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    SDL_FillRect(sheet.get(), nullptr, 0);
    for (int i = 0; i < 6; ++i) draw_hero(sheet.get(), i);
    // Grass over earth, with darker speckles.
    fill(sheet.get(), ground_cell.x, ground_cell.y, ground_cell.w, ground_cell.h, 0x7A4A22);
    fill(sheet.get(), ground_cell.x, ground_cell.y, ground_cell.w, 4, 0x3AB83A);
    for (int i = 0; i < ground_cell.w; i += 7)
        fill(sheet.get(), ground_cell.x + i, ground_cell.y + 7 + i % 5, 2, 2, 0x5A3414);
    // Stone wall of bricks.
    fill(sheet.get(), wall_cell.x, wall_cell.y, wall_cell.w, wall_cell.h, 0x707080);
    for (int y = 0; y < wall_cell.h; y += 8)
        fill(sheet.get(), wall_cell.x, wall_cell.y + y, wall_cell.w, 1, 0x404050);
    // Wooden platform, metal lift.
    fill(sheet.get(), platform_cell.x, platform_cell.y, platform_cell.w, platform_cell.h, 0xB07838);
    fill(sheet.get(), platform_cell.x, platform_cell.y + 6, platform_cell.w, 2, 0x704818);
    fill(sheet.get(), lift_cell.x, lift_cell.y, lift_cell.w, lift_cell.h, 0xC8C8D8);
    fill(sheet.get(), lift_cell.x, lift_cell.y + 3, lift_cell.w, 2, 0xE8B020);
    // Ladder: two rails and rungs.
    fill(sheet.get(), ladder_cell.x + 1, ladder_cell.y, 2, ladder_cell.h, 0xC09050);
    fill(sheet.get(), ladder_cell.x + 13, ladder_cell.y, 2, ladder_cell.h, 0xC09050);
    for (int y = 4; y < ladder_cell.h; y += 8)
        fill(sheet.get(), ladder_cell.x + 1, ladder_cell.y + y, 14, 2, 0xC09050);
    // Gem: a diamond.
    for (int i = 0; i < 6; ++i) {
        fill(sheet.get(), gem_cell.x + 6 - i, gem_cell.y + i, 2 * i, 1, 0x40E0F0);
        fill(sheet.get(), gem_cell.x + 6 - i, gem_cell.y + 11 - i, 2 * i, 1, 0x2090C0);
    }
    // Crawler: a red beetle with white eyes.
    fill(sheet.get(), crawler_cell.x + 2, crawler_cell.y + 2, 16, 10, 0xD02828);
    fill(sheet.get(), crawler_cell.x + 4, crawler_cell.y + 4, 3, 3, 0xF0F0F0);
    fill(sheet.get(), crawler_cell.x + 13, crawler_cell.y + 4, 3, 3, 0xF0F0F0);
    fill(sheet.get(), crawler_cell.x, crawler_cell.y + 12, 20, 2, 0x601010);
    // Scenery: a hill and a star.
    for (int i = 0; i < hill_cell.h; ++i) {
        int half = static_cast<int>(std::sqrt(static_cast<double>(i * (2 * hill_cell.h - i)))) * 80 / hill_cell.h;
        fill(sheet.get(), hill_cell.x + 80 - half, hill_cell.y + hill_cell.h - 1 - i, 2 * half, 1,
             i % 2 ? 0x1E5A2A : 0x206030);
    }
    fill(sheet.get(), star_cell.x, star_cell.y, star_cell.w, star_cell.h, 0xFFFFB0);
    return sheet;
}

// ------------------------------------------------------------------ sounds

// A mono 16-bit WAV of the samples given, at rate.
void write_wav(const std::string& path, int rate, const std::vector<std::int16_t>& samples)
{
    std::ofstream out(path, std::ios::binary);
    auto word = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(v >> (8 * i) & 0xFF));
    };
    const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    out << "RIFF";
    word(36 + data, 4);
    out << "WAVEfmt ";
    word(16, 4);
    word(1, 2);  // PCM
    word(1, 2);  // mono
    word(rate, 4);
    word(rate * 2, 4);
    word(2, 2);
    word(16, 2);
    out << "data";
    word(data, 4);
    for (std::int16_t s : samples) word(static_cast<std::uint16_t>(s), 2);
}

// A square wave whose frequency runs from f0 to f1 over seconds, fading out.
std::vector<std::int16_t> sweep(int rate, double seconds, double f0, double f1, double level)
{
    std::vector<std::int16_t> out;
    const int n = static_cast<int>(rate * seconds);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / n;
        phase += (f0 + (f1 - f0) * t) / rate;
        double wave = std::fmod(phase, 1.0) < 0.5 ? 1.0 : -1.0;
        out.push_back(static_cast<std::int16_t>(wave * level * (1 - t) * 32767));
    }
    return out;
}

// The theme: a small tune in square waves over a bass line, about 8 s.
std::vector<std::int16_t> theme(int rate)
{
    const int melody[] = {0, 4, 7, 12, 7, 4, 0, -1, 2, 5, 9, 14, 9, 5, 2, -1,
                          4, 7, 11, 16, 11, 7, 4, -1, 5, 9, 12, 17, 16, 12, 7, -1};
    const int bass[] = {-12, -12, -10, -10, -8, -8, -7, -5};
    const double beat = 0.25;
    std::vector<std::int16_t> out;
    const int per_beat = static_cast<int>(rate * beat);
    for (size_t b = 0; b < sizeof melody / sizeof melody[0]; ++b) {
        double f_melody = melody[b] < 0 ? 0 : 262 * std::pow(2.0, melody[b] / 12.0);
        double f_bass = 131 * std::pow(2.0, bass[b / 4 % 8] / 12.0);
        for (int i = 0; i < per_beat; ++i) {
            double t = static_cast<double>(b * per_beat + i) / rate;
            double envelope = 1.0 - 0.7 * i / per_beat;
            double m = f_melody > 0 && std::fmod(t * f_melody, 1.0) < 0.5 ? 1 : -1;
            if (f_melody == 0) m = 0;
            double s = std::fmod(t * f_bass, 1.0) < 0.5 ? 1 : -1;
            out.push_back(static_cast<std::int16_t>((0.16 * m * envelope + 0.10 * s) * 32767));
        }
    }
    return out;
}

// ------------------------------------------------------------------- model

std::unique_ptr<Action> script(const std::string& text, Game* game)
{
    auto action = std::make_unique<Action>();
    std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    bool read = file && action->load(file, game);
    if (file) std::fclose(file);
    if (!read) {
        std::fprintf(stderr, "qrv2_make_demo: a script does not read: %s\n", text.c_str());
        std::exit(1);
    }
    return action;
}

std::string quoted(const std::string& text) { return "STRING \"" + text + "\""; }

struct Demo {
    Game game;
    TileSource* source = nullptr;
    Sample* jump = nullptr;
    Sample* gem = nullptr;
    Sample* hurt = nullptr;

    Tile* tile(const Cell& c, TileCollisionMode collision)
    {
        auto* made = new Tile(c.x, c.y, c.w, c.h, source->image.get(), source->path);
        made->set_transparency(TileTransparency::AUTOMATIC, source->image.get());
        made->set_collision_mode(collision, source->image.get());
        game.tile_banks[0].append(made);
        return made;
    }

    // A type of the given frames, its hot spot 0 at hx, hy of every frame.
    ObjectType* type(const char* name, std::vector<Tile*> frames, int hx, int hy,
                     CollisionKind collision, ObjectKind kind = ObjectKind::STANDARD)
    {
        auto* made = new ObjectType(name);
        made->frame_count = static_cast<int>(frames.size());
        made->frame_tiles = frames;
        made->hot_spot_x.assign(frames.size(), {});
        made->hot_spot_y.assign(frames.size(), {});
        made->hot_spot_count.assign(frames.size(), 1);
        for (size_t f = 0; f < frames.size(); ++f) {
            made->hot_spot_x[f][0] = hx;
            made->hot_spot_y[f][0] = hy;
        }
        made->collision_kind = collision;
        made->kind = kind;
        game.object_types.append(made);
        return made;
    }

    static Animation* animation(std::vector<int> frames, int period)
    {
        auto* made = new Animation;
        made->kind = frames.empty() ? AnimationKind::NONE : AnimationKind::LOOP;
        made->period = period;
        for (int f : frames) {
            auto* frame = new AnimationFrame;
            frame->tile = f;
            made->frames.append(frame);
        }
        return made;
    }

    // A user state showing frames (part 0) and running the script.
    void user_state(ObjectType* t, const char* name, std::vector<int> frames,
                    const std::string& text)
    {
        for (int p = 0; p < ObjectType::MAX_PARTS; ++p)
            t->user_state_animations[p].push_back(p == 0 ? animation(frames, 4) : animation({}, 1));
        t->user_state_scripts.push_back(script(text, &game).release());
        t->user_state_names.push_back(copy_text(name));
        ++t->user_state_count;
    }

    void character_state(ObjectType* t, CharacterState s, std::vector<int> frames, int period)
    {
        std::unique_ptr<Animation> made(animation(frames, period));
        t->state_animations[0][static_cast<int>(s)]->assign(*made);
    }
};

void place(Room* room, ObjectType* type, int x, int y, int plane = 0)
{
    room->object_placements[plane].append(
        new ObjectPlacement(x, y, type, room->map->game, room, nullptr));
}

void place(Interface* interface, ObjectType* type, int x, int y, int plane = 1)
{
    interface->object_placements[plane].append(
        new ObjectPlacement(x, y, type, interface->game, nullptr, interface));
}

void build(Demo& demo)
{
    Game& game = demo.game;
    Tile* hero[6];
    for (int i = 0; i < 6; ++i) hero[i] = demo.tile(hero_frame(i), TileCollisionMode::FULL);
    Tile* ground = demo.tile(ground_cell, TileCollisionMode::FULL);
    Tile* wall = demo.tile(wall_cell, TileCollisionMode::FULL);
    Tile* platform = demo.tile(platform_cell, TileCollisionMode::FULL);
    Tile* lift = demo.tile(lift_cell, TileCollisionMode::FULL);
    Tile* ladder = demo.tile(ladder_cell, TileCollisionMode::FULL);
    Tile* gem = demo.tile(gem_cell, TileCollisionMode::FULL);
    Tile* crawler = demo.tile(crawler_cell, TileCollisionMode::FULL);
    Tile* hill = demo.tile(hill_cell, TileCollisionMode::NONE);
    Tile* star = demo.tile(star_cell, TileCollisionMode::NONE);

    // The hero: a character that walks, jumps on Space and climbs ladders.
    ObjectType* hero_type = demo.type("hero", {hero[0], hero[1], hero[2], hero[3], hero[4], hero[5]},
                                      8, 24, CollisionKind::CHARACTER, ObjectKind::CHARACTER);
    hero_type->jump_on = true;
    hero_type->ladder_on = true;
    hero_type->jump_key = -5;  // FIRE1 (Space), so that Up climbs
    hero_type->test_collision = true;
    // Keeps the room it stands in running, and may cross into the next.
    hero_type->active = true;
    hero_type->multiroom = true;
    hero_type->energy = 3;
    // Moving platforms take only what is pushable along.
    hero_type->pushable = true;
    using S = CharacterState;
    for (S s : {S::STAND_RIGHT, S::FALLING_RIGHT, S::LANDING_RIGHT, S::RECOVER_HIT_RIGHT,
                S::DEAD_RIGHT, S::JUMP_RIGHT, S::JUMP_FALL_RIGHT, S::PAUSE})
        demo.character_state(hero_type, s, {0}, 1);
    for (S s : {S::STAND_LEFT, S::FALLING_LEFT, S::LANDING_LEFT, S::RECOVER_HIT_LEFT,
                S::DEAD_LEFT, S::JUMP_LEFT, S::JUMP_FALL_LEFT})
        demo.character_state(hero_type, s, {1}, 1);
    demo.character_state(hero_type, S::WALKING_RIGHT, {2, 0, 3, 0}, 3);
    demo.character_state(hero_type, S::WALKING_LEFT, {4, 1, 5, 1}, 3);
    for (S s : {S::UP_STAIRS, S::DOWN_STAIRS, S::QUIET_UP_STAIRS, S::QUIET_DOWN_STAIRS,
                S::QUIET_RIGHT_STAIRS, S::QUIET_LEFT_STAIRS})
        demo.character_state(hero_type, s, {2, 4}, 4);
    hero_type->state_samples[static_cast<int>(S::JUMP_RIGHT)] = demo.jump;
    hero_type->state_samples[static_cast<int>(S::JUMP_LEFT)] = demo.jump;
    hero_type->state_sound_modes[static_cast<int>(S::JUMP_RIGHT)] = StateSoundMode::PLAY_ONCE;
    hero_type->state_sound_modes[static_cast<int>(S::JUMP_LEFT)] = StateSoundMode::PLAY_ONCE;

    ObjectType* ground_type = demo.type("ground", {ground}, 0, 0, CollisionKind::SOLID);
    ObjectType* wall_type = demo.type("wall", {wall}, 0, 0, CollisionKind::SOLID);
    ObjectType* platform_type = demo.type("platform", {platform}, 0, 0, CollisionKind::SOLID_SFC);
    ObjectType* ladder_type = demo.type("ladder", {ladder}, 0, 0, CollisionKind::LADDER);
    ObjectType* scenery_type = demo.type("hill", {hill}, 0, 0, CollisionKind::NONE);
    ObjectType* star_type = demo.type("star", {star}, 0, 0, CollisionKind::NONE);

    // A lift that rides up and down for ever, carrying the hero: a platform
    // carries only while it tests its collisions.
    ObjectType* lift_type = demo.type("lift", {lift}, 0, 0, CollisionKind::SOLID_SFC);
    lift_type->active = true;
    lift_type->test_collision = true;
    demo.user_state(lift_type, "ride", {0},
                    "WHILE ( TRUE ) { SEQ ( "
                    "DO { SEQ ( MOVE ( INTEGER 0 , INTEGER -100 ) , PAUSE ( INTEGER 1 ) ) } "
                    "WHILE ( NOT ( TIMMER ( INTEGER 80 ) ) ) , "
                    "DO { SEQ ( MOVE ( INTEGER 0 , INTEGER 100 ) , PAUSE ( INTEGER 1 ) ) } "
                    "WHILE ( NOT ( TIMMER ( INTEGER 80 ) ) ) ) }");

    // A gem that scores when the hero touches it, then goes. A room that
    // has gone idle long enough is built afresh from its placements when
    // the hero comes back, so each gem is named by its placement's "tag",
    // the game variable that remembers it was taken: then it goes at once.
    ObjectType* gem_type = demo.type("gem", {gem}, 6, 6, CollisionKind::ITEM);
    gem_type->active = true;
    gem_type->variables.append(new Variable("tag", ""));
    const std::string taken = "MAKE_VARIABLE ( VARIABLE 0 tag , " + quoted("game") + " )";
    demo.user_state(gem_type, "shine", {0},
                    "WHILE ( TRUE ) { SEQ ( IF ( TEST " + taken + " = INTEGER 1 ) TERMINATE "
                        "ELSE IF ( COLLISION_WITH_OBJECT ( " + quoted("character") +
                        " , INTEGER 0 , INTEGER 0 , TRUE ) ) SEQ ( "
                        "SET " + taken + " = INTEGER 1 , "
                        "SET VARIABLE 3 score = ADD ( VARIABLE 3 score , INTEGER 10 ) , "
                        "PLAY_SAMPLE ( " + quoted("gem") + " , INTEGER 100 ) , TERMINATE ) "
                        "ELSE NONE , PAUSE ( INTEGER 1 ) ) }");
    int gems = 0;
    auto place_gem = [&](Room* room, int x, int y) {
        const std::string tag = "gem_taken_" + std::to_string(++gems);
        auto* placement = new ObjectPlacement(x, y, gem_type, &game, room, nullptr);
        placement->variables.append(new Variable("tag", tag.c_str()));
        room->object_placements[0].append(placement);
        game.game_variables.append(new Variable(tag.c_str(), 0));
    };

    // A crawler that paces its ledge and hurts the character it touches.
    ObjectType* crawler_type = demo.type("crawler", {crawler}, 10, 14, CollisionKind::WEAPON);
    crawler_type->active = true;
    // Two scripts side by side: pacing, and one bite for each touch, which
    // then waits until the two part; a hero without energy is not bitten.
    // The touch leaves the character touched in the foreign slot.
    demo.user_state(crawler_type, "pace", {0},
                    "PARALLEL ( WHILE ( TRUE ) { SEQ ( "
                    "DO { SEQ ( MOVE ( INTEGER 100 , INTEGER 0 ) , PAUSE ( INTEGER 1 ) ) } "
                    "WHILE ( NOT ( TIMMER ( INTEGER 90 ) ) ) , "
                    "DO { SEQ ( MOVE ( INTEGER -100 , INTEGER 0 ) , PAUSE ( INTEGER 1 ) ) } "
                    "WHILE ( NOT ( TIMMER ( INTEGER 90 ) ) ) ) } , "
                    "WHILE ( TRUE ) { SEQ ( IF ( COLLISION_WITH_OBJECT ( " + quoted("character") +
                        " , INTEGER 0 , INTEGER 0 , TEST VARIABLE 4 energy > INTEGER 0 ) ) "
                        "SEQ ( SET VARIABLE 4 energy = SUB ( VARIABLE 4 energy , INTEGER 1 ) , "
                        "PLAY_SAMPLE ( " + quoted("hurt") + " , INTEGER 100 ) , "
                        "WHILE ( COLLISION_WITH_OBJECT ( " + quoted("character") +
                        " , INTEGER 0 , INTEGER 0 , TRUE ) ) { PAUSE ( INTEGER 1 ) } ) "
                        "ELSE NONE , PAUSE ( INTEGER 1 ) ) } )");

    // Two rooms side by side on one map.
    Map* world = new Map("world", &game);
    game.maps.append(world);
    Room* left = new Room(world, 40, 30);
    left->grid_x = 0;
    left->grid_y = 0;
    Room* right = new Room(world, 40, 30);
    right->grid_x = 40;
    right->grid_y = 0;
    world->rooms.append(left);
    world->rooms.append(right);
    for (Room* room : {left, right}) {
        // Scenery first: it lies behind what follows in the same plane.
        for (int i = 0; i < 12; ++i) place(room, star_type, 37 + 53 * i, 20 + (i * 37) % 120);
        place(room, scenery_type, 60, 416);
        place(room, scenery_type, 380, 416);
        for (int x = 0; x < 640; x += 160) place(room, ground_type, x, 464);
    }
    place(left, wall_type, 0, 304);
    place(left, wall_type, 0, 144);
    place(right, wall_type, 624, 304);
    place(right, wall_type, 624, 144);
    // Left room: steps up to a ledge with a gem, a ladder to the top shelf,
    // from the ledge's floor to the shelf's: a climber steps off onto the
    // shelf only where the ladder reaches its top.
    place(left, platform_type, 120, 408);
    place(left, platform_type, 220, 360);
    place(left, platform_type, 320, 312);
    place(left, platform_type, 420, 312);
    place(left, ladder_type, 470, 208);
    place(left, platform_type, 440, 208);
    place_gem(left, 350, 290);
    place_gem(left, 470, 190);
    place_gem(left, 260, 440);
    place(left, crawler_type, 520, 450);
    // Right room: the lift up to a high gem, and another crawler. The lift
    // lies in a plane after the hero's, so that it moves after him in each
    // cycle: a hero coming down on it lands before it rises into him, where
    // his fall, checked from his place at the start of the cycle, would
    // already overlap it and go on through.
    place(right, lift_type, 200, 440, 1);
    place(right, platform_type, 320, 296);
    place_gem(right, 350, 274);
    place_gem(right, 100, 440);
    place(right, crawler_type, 420, 450);

    // The title screen: a text box and a two-line menu driven by its script.
    ObjectType* title_text = demo.type("title_text", {nullptr}, 0, 0, CollisionKind::NONE,
                                       ObjectKind::TEXT);
    title_text->text_text = copy_text(
        "QRV2 DEMO\n\nArrows walk, Space jumps,\nUp and Down climb ladders.\n"
        "Collect the gems, mind the crawlers.\nF12 quits.");
    title_text->text_font = copy_text("lucon.ttf");
    title_text->text_size = 16;
    title_text->text_frame = 1;
    title_text->text_frame_width = 2;
    // Wide enough for its longest line: the default width breaks after a word.
    title_text->text_max_w = 440;
    demo.user_state(title_text, "show", {}, "NONE");
    ObjectType* menu = demo.type("title_menu", {nullptr}, 0, 0, CollisionKind::NONE, ObjectKind::MENU);
    menu->menu_title = copy_text("Choose:");
    menu->menu_dx = 200;
    menu->menu_dy = 60;
    // The chosen line is drawn in yellow and a fifth larger (flags 2 and 4).
    menu->menu_appearance_flags = 2 | 4;
    menu->menu_text_r2 = 255;
    menu->menu_text_g2 = 224;
    menu->menu_text_b2 = 64;
    menu->menu_zoom_factor = 120;
    // The menu shows its two lines and follows Up and Down, telling the
    // game variable "choice"; Return, read by the title state, acts on it.
    // Each watch is a loop of its own, so that it looks at every cycle's
    // keys (a sequence takes a cycle for each of its steps).
    demo.user_state(menu, "choose", {},
                    "SEQ ( MENU_ADDOPTION ( " + quoted("PLAY") + " ) , MENU_ADDOPTION ( " +
                        quoted("F12 TO QUIT") + " ) , SET VARIABLE 0 menu_active = INTEGER 1 , "
                        "PARALLEL ( "
                        "WHILE ( TRUE ) { IF ( KEYPRESS ( KEY 274 ) ) "
                        "SET VARIABLE 0 menu_selected = INTEGER 1 ELSE NONE } , "
                        "WHILE ( TRUE ) { IF ( KEYPRESS ( KEY 273 ) ) "
                        "SET VARIABLE 0 menu_selected = INTEGER 0 ELSE NONE } , "
                        "WHILE ( TRUE ) { SET VARIABLE 3 choice = VARIABLE 0 menu_selected } ) )");
    menu->text_font = copy_text("lucon.ttf");
    menu->text_size = 16;
    Interface* title = new Interface("title", &game);
    game.interfaces.append(title);
    place(title, title_text, 320, 260);
    place(title, menu, 220, 320);

    // The play screen: a game window following the hero and the score.
    ObjectType* window = demo.type("camera", {nullptr}, 0, 0, CollisionKind::NONE, ObjectKind::GWINDOW);
    window->gw_dx = 640;
    window->gw_dy = 480;
    demo.user_state(window, "follow", {},
                    "WHILE ( TRUE ) { SEQ ( ADD_FOCUSING ( INTEGER 0 ) , PAUSE ( INTEGER 1 ) ) }");
    ObjectType* score = demo.type("score", {nullptr}, 0, 0, CollisionKind::NONE, ObjectKind::TEXT);
    score->text_font = copy_text("lucon.ttf");
    score->text_size = 14;
    demo.user_state(score, "count", {},
                    "WHILE ( TRUE ) { SEQ ( SET VARIABLE 0 text_text = CONCATENATE ( " +
                        quoted("SCORE ") + " , ITOA ( VARIABLE 3 score , INTEGER 4 ) ) , "
                        "PAUSE ( INTEGER 1 ) ) }");
    // The hero's energy, read through the player's character.
    ObjectType* energy = demo.type("energy", {nullptr}, 0, 0, CollisionKind::NONE, ObjectKind::TEXT);
    energy->text_font = copy_text("lucon.ttf");
    energy->text_size = 14;
    demo.user_state(energy, "count", {},
                    "WHILE ( TRUE ) { SEQ ( GETPLAYER ( INTEGER 0 ) , "
                    "SET VARIABLE 0 text_text = CONCATENATE ( " + quoted("ENERGY ") +
                        " , ITOA ( VARIABLE 4 energy , INTEGER 1 ) ) , PAUSE ( INTEGER 1 ) ) }");
    // Says so when the energy is gone, while the play state waits to end.
    ObjectType* game_over = demo.type("game_over", {nullptr}, 0, 0, CollisionKind::NONE,
                                      ObjectKind::TEXT);
    game_over->text_font = copy_text("lucon.ttf");
    game_over->text_size = 16;
    game_over->text_max_w = 440;
    demo.user_state(game_over, "watch", {},
                    "WHILE ( TRUE ) { SEQ ( GETPLAYER ( INTEGER 0 ) , "
                    "IF ( TEST VARIABLE 4 energy <= INTEGER 0 ) SET VARIABLE 0 text_text = " +
                        quoted("NO ENERGY LEFT - GAME OVER") + " ELSE NONE , PAUSE ( INTEGER 1 ) ) }");
    Interface* hud = new Interface("hud", &game);
    game.interfaces.append(hud);
    place(hud, window, 0, 0, 0);
    place(hud, score, 560, 28);
    place(hud, energy, 80, 28);
    place(hud, game_over, 320, 200);

    game.game_variables.append(new Variable("score", 0));
    game.game_variables.append(new Variable("choice", 0));
    game.application_variables.append(new Variable("view", 0));
    game.state_scripts.clear();
    game.state_scripts.push_back(script(
        "SEQ ( SET VARIABLE 6 view = NEW_VIEWPORT ( INTEGER 0 , INTEGER 0 , INTEGER 640 , "
        "INTEGER 480 , INTEGER 100 , " + quoted("title") + " ) , "
        "PLAY_MUSIC ( " + quoted("theme") + " , INTEGER 60 , INTEGER 1 ) , "
        "WHILE ( NOT ( KEYPRESS ( KEY 13 ) ) ) { PAUSE ( INTEGER 1 ) } , "
        "IF ( TEST VARIABLE 3 choice = INTEGER 1 ) SET VARIABLE 6 state = INTEGER 2 "
        "ELSE SET VARIABLE 6 state = INTEGER 1 )",
        &game));
    game.state_scripts.push_back(script(
        "SEQ ( DELETE_VIEWPORT ( INTEGER 0 ) , "
            "SET VARIABLE 6 view = NEW_VIEWPORT ( INTEGER 0 , INTEGER 0 , INTEGER 640 , "
            "INTEGER 480 , INTEGER 100 , " + quoted("hud") + " ) , "
            "SET VARIABLE 6 view = NEW_PLAYER ( " +
            quoted("hero") + " , INTEGER 48 , INTEGER 440 , " + quoted("world") + " ) , "
            "WHILE ( TRUE ) { SEQ ( GETPLAYER ( INTEGER 0 ) , "
            "IF ( TEST VARIABLE 4 energy <= INTEGER 0 ) SEQ ( PAUSE ( INTEGER 100 ) , "
            "RESET_GAME , DELETE_VIEWPORT ( INTEGER 0 ) , SET VARIABLE 6 state = INTEGER 0 ) "
            "ELSE NONE , PAUSE ( INTEGER 1 ) ) } )",
        &game));
    game.state_scripts.push_back(script("NONE", &game));  // QUIT: the game ends
}

}  // namespace
}  // namespace qrv2

int main(int argc, char** argv)
{
    using namespace qrv2;
    namespace fs = std::filesystem;
    if (argc != 2) {
        std::fprintf(stderr, "usage: qrv2_make_demo FOLDER\n");
        return 2;
    }
    fs::create_directories(fs::path(argv[1]) / "gfx");
    fs::create_directories(fs::path(argv[1]) / "sfx");
    fs::create_directories(fs::path(argv[1]) / "sound");
    fs::current_path(argv[1]);
    // Tiles are cut through SDL's surfaces; no window is needed.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0 || !SDL_SetVideoMode(16, 16, 32, 0)) {
        std::fprintf(stderr, "qrv2_make_demo: SDL: %s\n", SDL_GetError());
        return 1;
    }
    int status = 0;
    {
        SurfacePtr sheet = draw_sheet();
        if (SDL_SaveBMP(sheet.get(), "gfx/sheet.bmp") != 0) {
            std::fprintf(stderr, "qrv2_make_demo: cannot write gfx/sheet.bmp\n");
            return 1;
        }
        write_wav("sfx/jump.wav", 22050, sweep(22050, 0.15, 300, 900, 0.3));
        write_wav("sfx/gem.wav", 22050, sweep(22050, 0.25, 1200, 1800, 0.3));
        write_wav("sfx/hurt.wav", 22050, sweep(22050, 0.3, 400, 80, 0.4));
        write_wav("sound/theme.wav", 44100, theme(44100));

        Demo demo;
        demo.source = new TileSource("gfx/sheet.bmp");
        demo.game.tile_sources.append(demo.source);
        if (!demo.source->image) {
            std::fprintf(stderr, "qrv2_make_demo: gfx/sheet.bmp does not load back\n");
            return 1;
        }
        demo.jump = new Sample("jump", "sfx/jump.wav");
        demo.gem = new Sample("gem", "sfx/gem.wav");
        demo.hurt = new Sample("hurt", "sfx/hurt.wav");
        for (Sample* s : {demo.jump, demo.gem, demo.hurt}) demo.game.samples.append(s);
        build(demo);
        // A fixed identity word, so that every build writes the same bytes.
        std::FILE* file = std::fopen("default.qv2", "w");
        bool saved = file && demo.game.save(file, 0x44454D4F);
        if (file) saved = std::fclose(file) == 0 && saved;
        if (!saved) {
            std::fprintf(stderr, "qrv2_make_demo: cannot write default.qv2\n");
            status = 1;
        }
        // Earlier builds wrote the game as demo.qv2: a second copy in the list.
        std::remove("demo.qv2");
    }
    SDL_Quit();
    return status;
}
