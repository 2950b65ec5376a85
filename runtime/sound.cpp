/*
 * Turns the sound requests queued during a frame into mixer plays, and wraps SDL_mixer's device
 * and music hook. take_sound_requests drains the application's queue and keeps requests that have
 * no room or whose room some game window follows. It merges them per sample with the loudest level
 * on each side and applies the effect volume; play_sounds starts each result on a free channel.
 * The music hook's fault is read under music_lock and acted on only on the main thread.
 */
#include "runtime/sound.h"

#include "foundation/text.h"
#include "model/records/ObjectType.h"
#include "model/records/Sample.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/SoundRequest.h"
#include "runtime/music.h"

#include <SDL/SDL_mixer.h>
#include <SDL/SDL_sound.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

namespace qrv2 {
namespace {

constexpr int audio_rate = 44100;
constexpr int audio_channels = 2;
constexpr int audio_chunk = 2048;
constexpr int max_level = 255;

// Some object of some game window follows an object in room.
bool is_followed(const GameInstance& game, const RoomInstance* room)
{
    // Null viewports, null interfaces and gone references are passed over; only GWINDOW objects
    // count, and any one entry of their focus list in the room is enough.
    for (ListNode<Viewport>* v = game.viewports.first(); v; v = v->next()) {
        const InterfaceInstance* interface = v->item() ? v->item()->interface.get() : nullptr;
        if (!interface) continue;
        for (const List<ObjectInstance>& plane : interface->objects) {
            for (ListNode<ObjectInstance>* o = plane.first(); o; o = o->next()) {
                const ObjectInstance* window = o->item();
                if (!window || window->type->kind != ObjectKind::GWINDOW) continue;
                for (const ObjectRef& entry : window->focus) {
                    const ObjectInstance* followed = entry.get();
                    if (followed && followed->room == room) return true;
                }
            }
        }
    }
    return false;
}

// The distance from the request's point to the nearest player character in
// its room; false when none is there.
bool nearest_character(const GameInstance& game, const SoundRequest& request, float* distance)
{
    bool found = false;
    for (ListNode<ObjectInstance>* c = game.characters.first(); c; c = c->next()) {
        const ObjectInstance* character = c->item();
        if (!character || character->room != request.room) continue;
        // Differences are taken in long long so the squares cannot overflow int; a character 30
        // right of and 40 below the point is 50 away.
        long long dx = static_cast<long long>(request.x) - character->x;
        long long dy = static_cast<long long>(request.y) - character->y;
        float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
        if (!found || d < *distance) *distance = d;
        found = true;
    }
    return found;
}

// The request's level on each side: its volume panned so that the louder
// side is at full level, then faded with the distance to the listener.
void request_levels(const GameInstance& game, const SoundRequest& request, int amin, int amax,
                    int* left, int* right)
{
    // Example: pan 50 gives p 0.5, l 0.25 and r 0.75, then l 1/3 and r 1, so volume 200 yields
    // left 66 and right 200; pan 0 keeps both sides at 200.
    float p = static_cast<float>(request.pan) / 100.0f;
    float l = (1.0f - p) / 2.0f;
    float r = (1.0f + p) / 2.0f;
    if (l > r) {
        r = r / l;
        l = 1.0f;
    } else {
        l = l / r;
        r = 1.0f;
    }
    *left = static_cast<int>(static_cast<float>(request.volume) * l);
    *right = static_cast<int>(static_cast<float>(request.volume) * r);
    if (!request.positioned || amin < 0 || amin > amax) return;
    float d = 0.0f;
    // A positioned request with no player character in its room is silenced.
    if (!nearest_character(game, request, &d)) {
        *left = *right = 0;
    } else if (d <= static_cast<float>(amin)) {
        return;
    } else if (d < static_cast<float>(amax)) {
        // Linear fade: amin 100, amax 300 and distance 200 give f 0.5, so levels 66 and 200 become
        // 33 and 100.
        float f = 1.0f - (d - static_cast<float>(amin)) / static_cast<float>(amax - amin);
        *left = static_cast<int>(static_cast<float>(*left) * f);
        *right = static_cast<int>(static_cast<float>(*right) * f);
    } else {
        *left = *right = 0;
    }
}

// A level limited to the mixer's range, scaled by the effect volume and
// limited again; a negative effect volume is silence.
int effect_level(int level, int sfx_volume)
{
    // Example: level 300 with sfx_volume 50 is cut to 255, then scaled to 127; level 200 with
    // sfx_volume 150 gives 300, which is limited to 255.
    long long scaled = static_cast<long long>(std::min(level, max_level)) * sfx_volume / 100;
    return static_cast<int>(std::clamp(scaled, 0LL, static_cast<long long>(max_level)));
}

}  // namespace

bool open_audio()
{
    std::fputs("Initializing SDL_mixer.\n", stderr);
    if (Mix_OpenAudio(audio_rate, AUDIO_S16LSB, audio_channels, audio_chunk) != 0) {
        std::fprintf(stderr, "Unable to open audio: %s\n", SDL_GetError());
        return false;
    }
    char driver[256] = "";
    SDL_AudioDriverName(driver, sizeof driver);
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    std::fprintf(stderr, "    opened %s at %d Hz %d bit %s, %d bytes audio buffer\n", driver, rate,
                 format & 0xff, channels > 1 ? "stereo" : "mono", audio_chunk);
    SDL_version compiled;
    MIX_VERSION(&compiled);
    const SDL_version* linked = Mix_Linked_Version();
    std::fprintf(stderr, "    compiled with SDL_mixer version: %d.%d.%d\n", compiled.major,
                 compiled.minor, compiled.patch);
    std::fprintf(stderr, "    running with SDL_mixer version: %d.%d.%d\n", linked->major,
                 linked->minor, linked->patch);
    Sound_Init();
    return true;
}

void close_audio()
{
    Sound_Quit();
    Mix_CloseAudio();
}

void install_music_hook(ApplicationInstance* application)
{
    // The earlier run's stream is freed before the hook goes in, so the new hook never meets it.
    stop_music(application);
    Mix_HookMusic(myMusicPlayer, application);
}

void remove_music_hook(ApplicationInstance* application)
{
    // Unhooked first, so the mixer stops calling the hook before stop_music frees the stream.
    Mix_HookMusic(nullptr, nullptr);
    stop_music(application);
    check_music_fault(application);
}

void check_music_fault(ApplicationInstance* application)
{
    if (!application) return;
    std::string path;
    {
        // Copied under music_lock, and the lock is released before printing and exiting.
        std::lock_guard<AudioLock> hold(application->music_lock);
        path = application->music.corrupted;
    }
    if (path.empty()) return;
    Mix_HookMusic(nullptr, nullptr);
    std::fprintf(stderr, "ERROR in file_check(): the file %s is corrupted.\n",
                 printable_text(path).c_str());
    std::exit(1);
}

std::vector<SoundPlay> take_sound_requests(ApplicationInstance& application, int attenuation_min,
                                           int attenuation_max)
{
    // Popped requests are owned here and deleted on return, whether they are heard or not.
    std::vector<std::unique_ptr<SoundRequest>> heard;
    while (SoundRequest* request = application.sounds.pop_front()) {
        std::unique_ptr<SoundRequest> taken(request);
        // A request with no room is always heard; one with a room needs a game with a window
        // following that room.
        if (!taken->room || (application.game && is_followed(*application.game, taken->room)))
            heard.push_back(std::move(taken));
    }

    std::vector<SoundPlay> plays;
    for (const std::unique_ptr<SoundRequest>& request : heard) {
        // A linear search keeps plays in the order of each sample's first request.
        auto group = std::find_if(plays.begin(), plays.end(), [&](const SoundPlay& play) {
            return play.sample == request->sample;
        });
        if (group == plays.end()) group = plays.insert(plays.end(), SoundPlay{request->sample, 0, 0});
        int left = 0;
        int right = 0;
        if (application.game)
            request_levels(*application.game, *request, attenuation_min, attenuation_max, &left,
                           &right);
        // Requests at 100/20 and 40/90 for one sample play once, at 100/90.
        group->left = std::max(group->left, left);
        group->right = std::max(group->right, right);
    }
    for (SoundPlay& play : plays) {
        play.left = effect_level(play.left, application.sfx_volume);
        play.right = effect_level(play.right, application.sfx_volume);
    }
    return plays;
}

void ApplicationInstance::play_sounds(int attenuation_min, int attenuation_max)
{
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    // Without an open mixer there is no sound: the requests just go.
    if (!Mix_QuerySpec(&rate, &format, &channels)) {
        sounds.clear();
        return;
    }
    for (const SoundPlay& play : take_sound_requests(*this, attenuation_min, attenuation_max)) {
        if (!play.sample || !play.sample->sound) continue;
        // The levels are set before the audio thread mixes the first buffer.
        AudioLock audio_lock;
        std::lock_guard<AudioLock> hold(audio_lock);
        // Channel -1 lets the mixer pick one; 0 loops plays the sample once, and -1 ticks sets no
        // time limit.
        int channel = Mix_PlayChannelTimed(-1, play.sample->sound, 0, -1);
        if (channel < 0) continue;  // no free channel: not heard
        // Full channel volume, so the panning levels alone carry the loudness.
        Mix_Volume(channel, MIX_MAX_VOLUME);
        Mix_SetPanning(channel, static_cast<Uint8>(play.left), static_cast<Uint8>(play.right));
    }
}

}  // namespace qrv2
