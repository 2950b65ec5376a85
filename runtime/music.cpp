#include "runtime/music.h"

#include "foundation/text.h"
#include "runtime/ApplicationInstance.h"

#include <cctype>

namespace qrv2 {
namespace {

void add_letters(std::string& letters, const char* added)
{
    std::string more(added);
    if (letters.size() + more.size() <= PlayList::max_play_list) letters += more;
}

}  // namespace

PlayList read_play_list(const char* text)
{
    PlayList list;
    list.letters = "S";
    std::string name;
    const char* c = text ? text : "";
    while (*c) {
        if (*c != '#') {
            if (name.size() < PlayList::max_track_name) name += *c;
            ++c;
            continue;
        }
        bool after_name = !name.empty();
        if (after_name) list.tracks.push_back(name);
        name.clear();
        char command = *++c;
        if (!command) break;
        ++c;
        if (command == 'G') {
            command = *c;
            if (!command) break;
            ++c;
            if (std::isdigit(static_cast<unsigned char>(command))) {
                const char letters[] = {'G', command, '\0'};
                add_letters(list.letters, letters);
                continue;
            }
            if (command != 'S') continue;
        }
        if (command == 'E') add_letters(list.letters, "E");
        if (command == 'S' && after_name) add_letters(list.letters, "S");
    }
    if (!name.empty()) list.tracks.push_back(name);
    return list;
}

void ApplicationInstance::clear_music()
{
    music.music_priority = 0;
    music.music_playing.reset();
    music.tracks.clear();
    music.playlist.reset();
    music.playlist_pos = 0;
    music.track = 0;
}

void ApplicationInstance::play_music(const char* text, int volume, int priority)
{
    std::lock_guard<std::mutex> hold(music_lock);
    if (priority < music.music_priority) return;
    clear_music();
    stop_music_stream();
    PlayList list = read_play_list(text);
    for (const std::string& track : list.tracks) music.tracks.append(copy_text(track.c_str()));
    music.playlist.reset(copy_text(list.letters.c_str()));
    music.music_priority = priority;
    music.music_volume = volume;
    music.playlist_pos = 0;
}

void ApplicationInstance::clear_playlist()
{
    std::lock_guard<std::mutex> hold(music_lock);
    clear_music();
}

int ApplicationInstance::music_volume() const
{
    std::lock_guard<std::mutex> hold(music_lock);
    return music.music_volume;
}

void ApplicationInstance::set_music_volume(int percent)
{
    std::lock_guard<std::mutex> hold(music_lock);
    music.music_volume = percent;
}

int ApplicationInstance::music_priority() const
{
    std::lock_guard<std::mutex> hold(music_lock);
    return music.music_priority;
}

void ApplicationInstance::set_music_priority(int priority)
{
    std::lock_guard<std::mutex> hold(music_lock);
    music.music_priority = priority;
}

const char* ApplicationInstance::music_playing_text()
{
    std::lock_guard<std::mutex> hold(music_lock);
    if (!music.music_playing) return nullptr;
    char* text = copy_text(music.music_playing.get());
    step_texts.append(text);
    return text;
}

// No stream is opened before the music hook exists; the name goes.
void ApplicationInstance::stop_music_stream() { music.music_playing.reset(); }

void stop_music(ApplicationInstance* application)
{
    if (!application) return;
    std::lock_guard<std::mutex> hold(application->music_lock);
    application->stop_music_stream();
}

}  // namespace qrv2
