#include "runtime/music.h"

#include "foundation/paths.h"
#include "foundation/text.h"
#include "runtime/ApplicationInstance.h"

#include <SDL/SDL_sound.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace qrv2 {
namespace {

void add_letters(std::string& letters, const char* added)
{
    std::string more(added);
    if (letters.size() + more.size() <= PlayList::max_play_list) letters += more;
}

// The music decoder's own buffer, in bytes.
constexpr Uint32 decode_buffer_size = 2048;

// A track name that would reach outside sound/: absolute, or with a ".."
// component (either slash counts, as the path helper takes both). Such a
// name is refused: a game file from another machine must not make the
// program open any file of this one.
bool leaves_sound_folder(const std::string& name)
{
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

// Takes the next letter of the play list into track: at the start of the
// music (no stream yet) or at the end of a track, where S moves on instead
// of starting over. The letters wrap to the first when used up.
void take_letter(MusicState& music, bool track_ended)
{
    const char* letters = music.playlist.get();
    if (!letters || !letters[0]) return;
    if (!letters[music.playlist_pos]) music.playlist_pos = 0;
    char letter = letters[music.playlist_pos++];
    if (letter == 'S') {
        music.track = track_ended ? music.track + 1 : 0;
    } else if (letter == 'E') {
        music.track = -1;
    } else if (letter == 'G' && letters[music.playlist_pos]) {
        char digit = letters[music.playlist_pos++];
        if (std::isdigit(static_cast<unsigned char>(digit))) music.track = digit - '0';
    }
    if (music.track >= music.tracks.length()) music.track = 0;
}

// Opens the current track; the name playing changes only when it opened.
void open_track(MusicState& music)
{
    if (music.track < 0 || music.track >= music.tracks.length()) return;
    const char* name = music.tracks.get(music.track);
    music.stream = Sound_create_stream(name, &music.corrupted);
    if (music.stream) music.music_playing.reset(copy_text(name));
}

// The current track is over: the next letter says what follows, E ending
// the play list.
void end_track(MusicState& music)
{
    music.stream.reset();
    take_letter(music, true);
    if (music.track < 0) {
        music.clear_play_list();
        return;
    }
    open_track(music);
}

// Copies count bytes of 16-bit little-endian samples at volume percent. Above
// 100 the samples clip at the 16-bit range instead of wrapping round.
void copy_at_volume(Uint8* to, const Uint8* from, int count, int volume)
{
    if (volume == 100) {
        std::memcpy(to, from, count);
        return;
    }
    int i = 0;
    for (; i + 1 < count; i += 2) {
        long long sample = static_cast<Sint16>(from[i] | from[i + 1] << 8);
        long long scaled = std::clamp(sample * volume / 100, -32768LL, 32767LL);
        Uint16 bits = static_cast<Uint16>(scaled);
        to[i] = static_cast<Uint8>(bits & 0xff);
        to[i + 1] = static_cast<Uint8>(bits >> 8);
    }
    if (i < count) to[i] = from[i];
}

// Fills length bytes of buffer with the play list's music; music_lock held.
void fill_music(MusicState& music, Uint8* buffer, int length)
{
    if (!music.playlist || !music.corrupted.empty()) {
        if (!music.playlist) music.stream.reset();
        std::memset(buffer, 0, length);
        return;
    }
    if (!music.stream) {
        take_letter(music, false);
        open_track(music);
    }
    int off = 0;
    // Tracks ended since the last decoded byte: more than the play list has
    // tracks means that none of them gives any, and the hook must not spin.
    int ended_in_silence = 0;
    while (off < length) {
        if (!music.stream || !music.corrupted.empty()) {
            std::memset(buffer + off, 0, length - off);
            break;
        }
        if (!(music.stream->flags & SOUND_SAMPLEFLAG_EOF)) {
            Sound_SetBufferSize(music.stream.get(), static_cast<Uint32>(length - off));
            int decoded = static_cast<int>(std::min<Uint32>(Sound_Decode(music.stream.get()),
                                                            static_cast<Uint32>(length - off)));
            if (decoded > 0) {
                copy_at_volume(buffer + off, static_cast<const Uint8*>(music.stream->buffer),
                               decoded, music.music_volume);
                off += decoded;
                ended_in_silence = 0;
                continue;
            }
            // Nothing decoded before the end of the stream is a decoder
            // error: the track ends and the rest of this buffer is silent.
            if (!(music.stream->flags & SOUND_SAMPLEFLAG_EOF)) {
                end_track(music);
                std::memset(buffer + off, 0, length - off);
                break;
            }
        }
        // A normal end (some decoders end with an empty decode): the next
        // track goes on in this same buffer.
        end_track(music);
        if (++ended_in_silence > music.tracks.length()) {
            std::memset(buffer + off, 0, length - off);
            break;
        }
    }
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

void SoundSampleFree::operator()(Sound_Sample* stream) const { Sound_FreeSample(stream); }

void MusicState::clear_play_list()
{
    music_priority = 0;
    music_playing.reset();
    tracks.clear();
    playlist.reset();
    playlist_pos = 0;
    track = 0;
}

void ApplicationInstance::clear_music() { music.clear_play_list(); }

void ApplicationInstance::play_music(const char* text, int volume, int priority)
{
    std::lock_guard<AudioLock> hold(music_lock);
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
    std::lock_guard<AudioLock> hold(music_lock);
    clear_music();
}

int ApplicationInstance::music_volume() const
{
    std::lock_guard<AudioLock> hold(music_lock);
    return music.music_volume;
}

void ApplicationInstance::set_music_volume(int percent)
{
    std::lock_guard<AudioLock> hold(music_lock);
    music.music_volume = percent;
}

int ApplicationInstance::music_priority() const
{
    std::lock_guard<AudioLock> hold(music_lock);
    return music.music_priority;
}

void ApplicationInstance::set_music_priority(int priority)
{
    std::lock_guard<AudioLock> hold(music_lock);
    music.music_priority = priority;
}

const char* ApplicationInstance::music_playing_text()
{
    std::lock_guard<AudioLock> hold(music_lock);
    if (!music.music_playing) return nullptr;
    char* text = copy_text(music.music_playing.get());
    step_texts.append(text);
    return text;
}

void ApplicationInstance::stop_music_stream()
{
    music.stream.reset();
    music.music_playing.reset();
}

void stop_music(ApplicationInstance* application)
{
    if (!application) return;
    std::lock_guard<AudioLock> hold(application->music_lock);
    application->stop_music_stream();
}

bool file_check(const char* path, bool* corrupted)
{
    *corrupted = false;
    // A FIFO is never waited on, nor a device read without end.
    std::FILE* file = open_regular_file(resolve_path(path).c_str());
    if (!file) return false;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::fclose(file);
    if (size <= 0) *corrupted = true;
    return size > 0;
}

MusicStream Sound_create_stream(const char* track_name, std::string* corrupted)
{
    std::string name = track_name ? track_name : "";
    if (!leaves_sound_folder(name)) {
        for (const char* extension : {".WAV", ".OGG", ".MP3", ".wav", ".ogg", ".mp3"}) {
            std::string path = "sound/" + name + extension;
            bool empty = false;
            if (file_check(path.c_str(), &empty)) {
                Sound_AudioInfo format{AUDIO_S16LSB, 2, 44100};
                return MusicStream(Sound_NewSampleFromFile(resolve_path(path.c_str()).c_str(),
                                                           &format, decode_buffer_size));
            }
            if (empty) {
                *corrupted = path;
                return nullptr;
            }
        }
    }
    std::fprintf(stderr, "ERROR in Sound_create_stream(): Could not load sound file: %s.(wav|ogg|mp3)\n",
                 printable_text(name).c_str());
    return nullptr;
}

void myMusicPlayer(void* application, Uint8* buffer, int length)
{
    auto* running = static_cast<ApplicationInstance*>(application);
    if (!running || !buffer) {
        std::fputs("ERROR in myMusicPlayer(): null music stream!!\n", stderr);
        return;
    }
    if (length <= 0) return;
    std::lock_guard<AudioLock> hold(running->music_lock);
    fill_music(running->music, buffer, length);
}

}  // namespace qrv2
