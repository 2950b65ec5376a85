// Plain-text helpers shared by the game file, the script text and the replay
// files: the quoted-string form, substring tests, token readers and key names.
#pragma once

#include <cassert>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

namespace qrv2 {

// Texts handed to callers as `char*` are made with new[] and freed with
// delete[] (free_text), so that owning lists of texts can free them.
char* copy_text(const char* text);  // null gives null
void free_text(char* text);
// An owned text of that kind; null is no text.
using TextPtr = std::unique_ptr<char[]>;
// Replaces *slot by a copy of text, copying before freeing so that text may
// be *slot itself.
void replace_text(char** slot, const char* text);

// True when word occurs in text; an empty text contains nothing.
bool contains_text(const char* text, const char* word);

// A text from outside (a file, a peer) as a message shows it: every byte
// outside blank to tilde made a '?'. Null is "".
std::string printable_text(std::string text);
std::string printable_text(const char* text);

// The quoted form: "body" with \" and \\ escaped; null writes "".
std::string quoted(const char* text);
void quote_string(const char* text, char** out);
// Drops unescaped quotes and resolves backslash escapes.
std::string unquoted(const char* token);
void unquote_string(const char* token, char** out);
// Skips to the next quote and reads a quoted text of any length; false (and
// *out untouched) when the file ends first. The file is left right behind
// the closing quote.
bool read_quoted(std::FILE* file, std::string& out);
bool read_quoted(std::FILE* file, char** out);

// A field that the files hold as one token but that may contain blanks
// (paths, names): a blank-free text that does not open with a quote is
// written bare, as files have always held it; any other text, the empty one
// and null included, in the quoted form. read_token_or_quoted takes either.
std::string token_or_quoted(const char* text);
bool read_token_or_quoted(std::FILE* file, std::string& out);

class BufferedText;

namespace text_detail {
// Where the readers stand in the bytes of the file read through a buffer on
// this thread, if any (file null: none).
struct Cursor {
    std::FILE* file;
    const char* begin;  // of the bytes in the buffer
    const char* next;
    const char* end;    // of the bytes that may be taken before the next refill
    bool ended;         // a read met the end, as feof tells for a stream
    BufferedText* reader;  // whose buffer it is
};
extern thread_local Cursor cursor;
// Puts the next whole lines of the file into the buffer of the reader that
// the cursor belongs to; false at the end of the file.
bool refill(Cursor& held);
}  // namespace text_detail

// A file read for one parse through a buffer of a fixed size, a run of whole
// lines at a time: while it lives, the readers below take that file's bytes
// from the buffer on this thread, a byte at a time for the cost of a load and
// whole runs of a token in one piece; through the stream, the calls per byte
// were the better part of a load. Only what the buffer holds is kept, so a
// large file costs no more memory than a small one; bytes are read through
// the stream, so what it has read already counts. A line longer than the
// buffer is taken in pieces. A file already read so on this thread is left as
// it is, so a parse may hold it again inside.
class BufferedText {
public:
    explicit BufferedText(std::FILE* file);
    ~BufferedText();
    BufferedText(const BufferedText&) = delete;
    BufferedText& operator=(const BufferedText&) = delete;

    // The 1-based line of the read position.
    int line() const;
    // The same for a file, when it is the one read through a buffer on this
    // thread; 0 for any other.
    static int line_of(std::FILE* file);

private:
    friend bool text_detail::refill(text_detail::Cursor& held);
    static constexpr size_t capacity = 64 * 1024;

    bool held = false;                // false when the file was held already
    std::unique_ptr<char[]> bytes;    // capacity bytes
    size_t filled = 0;                // bytes of the buffer read from the file
    bool stream_ended = false;        // the last read came back short
    long lines_before = 0;            // line ends before the buffer's first byte
    text_detail::Cursor previous{};   // what this one stands in for
};

// The next byte of a file being read, EOF at its end. The readers of the
// files take every byte through it: a file is read by one thread at a time,
// and the stream lock that fgetc takes for each byte was the better part of
// a load. Callers that share a file between threads lock it (flockfile).
inline int read_byte(std::FILE* file)
{
    text_detail::Cursor& held = text_detail::cursor;
    if (held.file != file) return getc_unlocked(file);
    if (held.next < held.end || text_detail::refill(held))
        return static_cast<unsigned char>(*held.next++);
    held.ended = true;
    return EOF;
}

// Puts back c, the byte just taken with read_byte (never EOF), as ungetc.
inline void unread_byte(std::FILE* file, int c)
{
    text_detail::Cursor& held = text_detail::cursor;
    if (held.file == file) {
        // A byte just read lies in the buffer: a refill keeps the unread
        // bytes and hands out one at least.
        assert(held.next > held.begin);
        --held.next;
        held.ended = false;
        return;
    }
    std::ungetc(c, file);
}

// Whether a read of file met its end (feof).
inline bool read_to_end(std::FILE* file)
{
    const text_detail::Cursor& held = text_detail::cursor;
    return held.file == file ? held.ended : std::feof(file) != 0;
}

// Holds a file's stream lock while a whole file is read or written: the
// calls that still lock (ungetc, the writes) then find it held by their own
// thread, which costs next to nothing, and no other thread can come between.
class FileLock {
public:
    explicit FileLock(std::FILE* file) : file(file) { flockfile(file); }
    ~FileLock() { funlockfile(file); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    std::FILE* file;
};

// Skips white space and answers the next byte without taking it (EOF at the
// end of the file).
int peek_after_space(std::FILE* file);

// Formatted-input readers that take words of any length and never overflow.
// read_word skips white space and reads up to the next white space.
bool read_word(std::FILE* file, std::string& out);
// read_word for a word that is not looked at (keys, punctuation): the same
// bytes taken, the same answer, no text made.
bool skip_word(std::FILE* file);
// Like "%i", the number form of every game file: skips white space, reads an
// optional sign and a decimal, 0x hexadecimal or 0-led octal number; fails on
// no digits or a value outside int, leaving *out untouched.
bool read_int(std::FILE* file, int* out);
// Parses a whole word as by read_int; false when anything follows the number.
bool parse_int(const std::string& word, int* out);

// Writes a number line of the files: key and a blank when key is not null,
// the numbers as "%i" prints them with one blank between, and a line end.
// The same bytes as fprintf at a fraction of its cost, for the lines that
// large games hold by the hundred thousand; errors show in ferror.
void write_number_line(std::FILE* file, const char* key, std::initializer_list<int> numbers);

// Display name of a key code: SDL names for 0 to 322, joystick keys from
// 323, the player's keys -1 to -9, "???" below.
const char* key_name(int code);

}  // namespace qrv2
