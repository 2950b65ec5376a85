// The running application: the outermost object of a run and the script
// scope "application". It holds the game's settings, the application's
// state scripts, the running game, the input, the random generator, the
// step's texts, the sound requests and the music play list, and runs the
// game's fixed-step loop.
#pragma once

#include "foundation/List.h"
#include "foundation/RandomGenerator.h"
#include "foundation/text.h"
#include "model/script/ObjectRef.h"
#include "model/script/ValueType.h"
#include "runtime/InputState.h"
#include "runtime/RunStatistics.h"
#include "runtime/SoundRequest.h"
#include "runtime/music.h"

#include <SDL/SDL.h>

#include <functional>
#include <memory>
#include <vector>

namespace qrv2 {

class Action;
class Game;
class GameInstance;
class ObjectInstance;
class Variable;

// A running application. Built from a Game, which outlives it; run at most
// once and deleted by its builder. Owns the running game and everything else
// it holds.
class ApplicationInstance {
public:
    // Takes the eight built-in settings out of a copy of the game's
    // application variables, copies the state scripts and builds the game.
    // The keyboard is read from devices, SDL's when none are given (tests
    // play a run's loop by recorded keys).
    explicit ApplicationInstance(Game* definition,
                                 std::unique_ptr<InputDevices> devices = nullptr);
    ~ApplicationInstance();  // the run must have ended (the music hook removed)
    ApplicationInstance(const ApplicationInstance&) = delete;
    ApplicationInstance& operator=(const ApplicationInstance&) = delete;

    // The loop: the game's video mode, events, fixed steps at fps, a frame
    // after each pass that ran steps (and at the start, after a new video
    // mode or an exposed window), resting through rest while no step is
    // due, until the user quits or the state scripts end the game;
    // then the program's own video mode again (see sdl_start.h). When the
    // game's mode cannot be set it says so on the standard error stream and
    // answers false without a step (or at once, at Alt+Return). Reads the
    // time through clock; counts its steps and frames in statistics.
    bool run(RunStatistics& statistics);
    // A key press becomes an InputEvent of the first input state; other
    // events are ignored. Always true.
    bool on_event(const SDL_Event& event);
    // One fixed step: the first input state polled (tests pass false and
    // fill the input states themselves), the current state's script, the
    // game's cycle while that script goes on, then the step's key presses
    // and texts dropped and cycles advanced. False when the run ends: the
    // state has no script (or lies beyond the scripts), its script finished
    // without changing "state", or the game's cycle requested the stop. A
    // script that finished after changing "state" skips the game's cycle.
    bool step(bool poll_input = true);
    // Milliseconds per step: 1000 / fps, with 25 steps per second when fps
    // lies outside 1 to 1000.
    int step_length() const;

    // Services to the scripts, the game and test play
    int cycle_count() const { return cycles; }
    int random(int min, int max);  // uniform in [min, max]; min when max < min
    bool contains_object(const ObjectInstance* object) const;  // the game's
    // Plays and deletes the frame's sound requests, attenuated between the
    // two distances in pixels (-1 turns attenuation off); without an open
    // mixer they are only deleted (see runtime/sound.h).
    void play_sounds(int attenuation_min, int attenuation_max);
    int state_count() const { return static_cast<int>(state_scripts.size()); }

    // Variables by name: the built-ins "screen_x", "screen_y",
    // "music_volume", "sfx_volume", "music_priority", "state" (integers) and
    // "music_playing" (read only, a text); then the first application
    // variable of that name. Unknown names read as NONE and are ignored by
    // the setters; "state" takes only 0 to state_count - 1 and restarts
    // that state's script.
    ValueType get_variable(const char* name, int* int_out, const char** text_out,
                           ObjectInstance** object_out);
    void set_int_variable(const char* name, int value);
    void set_string_variable(const char* name, const char* text);  // copied
    void set_object_variable(const char* name, ObjectInstance* object);

    // Music, shared with the music hook on the audio thread. Scripts reach
    // it only through these, which hold music_lock, as the hook does.
    // PLAY_MUSIC: obeyed when priority is at least the playing one; the
    // play list is rebuilt from text ("name#Xname..."), the stream stopped.
    void play_music(const char* text, int volume, int priority);
    void clear_playlist();  // STOP_MUSIC; the hook then drops the stream
    int music_volume() const;  // percent
    void set_music_volume(int percent);
    int music_priority() const;
    void set_music_priority(int priority);
    // A copy of the name of the track being played, added to step_texts so
    // that it lives until the step ends; null while none plays.
    const char* music_playing_text();

    List<Variable> variables;  // owned: the application variables but the built-ins
    int state = 0;             // the current application state (built-in "state")
    std::vector<std::unique_ptr<Action>> state_scripts;  // running copies; an entry may be null
    ObjectRef foreign;  // the state scripts' foreign slot; not owned
    std::unique_ptr<GameInstance> game;  // its application points back here
    bool stop_requested = false;  // TERMINATE outside any object: the run ends after the cycle
    int screen_x = 640;           // the video mode run sets, pixels
    int screen_y = 480;
    int fps = 25;                 // steps per second
    int hw_render = 0;            // non-zero: a hardware double-buffered mode
    int player_plane = 0;         // 0 to 15 for player characters
    int sfx_atenuation_min = -1;  // pixels; -1 no attenuation
    int sfx_atenuation_max = -1;
    InputState input;              // the keyboard (and joysticks) of the run
    InputState* input_states[1];   // the input given to scripts and to the game: {&input}
    int input_count = 1;
    List<char> step_texts;         // owned: texts built during a step; emptied after it
    int cycles = 0;                // steps run so far ("game_cycle")
    RandomGenerator generator{0};  // every run draws the same numbers
    List<SoundRequest> sounds;     // owned: waiting for the next frame
    int sfx_volume = 100;          // percent
    // The loop's clock in ms, SDL_GetTicks unless a test drives it. run reads
    // it once at the start and once per pass, after the pass's events.
    std::function<Uint32()> clock = SDL_GetTicks;
    // How run rests (ms) in a pass without a due step, at most 10 ms at a
    // time; SDL_Delay unless a test or the editor's toolkit takes it.
    std::function<void(Uint32)> rest = SDL_Delay;

private:
    friend void stop_music(ApplicationInstance* application);
    friend void myMusicPlayer(void* application, Uint8* buffer, int length);
    friend void check_music_fault(ApplicationInstance* application);

    // Both with music_lock held: the play list emptied (music priority 0),
    // and the stream with the name of the track being played freed.
    void clear_music();
    void stop_music_stream();

    // The hook runs under SDL's audio lock; music_lock is that lock.
    mutable AudioLock music_lock;
    MusicState music;  // only under music_lock
};

}  // namespace qrv2
