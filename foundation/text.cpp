#include "foundation/text.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

namespace qrv2 {

char* copy_text(const char* text)
{
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

void free_text(char* text) { delete[] text; }

void replace_text(char** slot, const char* text)
{
    char* copy = copy_text(text);
    free_text(*slot);
    *slot = copy;
}

bool contains_text(const char* text, const char* word)
{
    if (!text || !word) return false;
    for (const char* start = text; *start; ++start) {
        const char* t = start;
        const char* w = word;
        while (*w && *t && *w == *t) {
            ++w;
            ++t;
        }
        if (!*w) return true;
    }
    return false;
}

std::string printable_text(std::string text)
{
    for (char& c : text)
        if (c < ' ' || c > '~') c = '?';
    return text;
}

std::string printable_text(const char* text) { return printable_text(std::string(text ? text : "")); }

std::string quoted(const char* text)
{
    std::string out = "\"";
    if (text) {
        for (const char* p = text; *p; ++p) {
            if (*p == '"' || *p == '\\') out += '\\';
            out += *p;
        }
    }
    out += '"';
    return out;
}

void quote_string(const char* text, char** out) { *out = copy_text(quoted(text).c_str()); }

std::string unquoted(const char* token)
{
    std::string out;
    if (!token) return out;
    for (const char* p = token; *p; ++p) {
        if (*p == '"') continue;
        if (*p == '\\') {
            if (!p[1]) break;
            ++p;
        }
        out += *p;
    }
    return out;
}

void unquote_string(const char* token, char** out) { *out = copy_text(unquoted(token).c_str()); }

bool read_quoted(std::FILE* file, std::string& out)
{
    int c;
    do {
        c = read_byte(file);
        if (c == EOF) return false;
    } while (c != '"');
    std::string text;
    for (;;) {
        c = read_byte(file);
        if (c == EOF) return false;
        if (c == '"') break;
        if (c == '\\') {
            c = read_byte(file);
            if (c == EOF) return false;
        }
        text += static_cast<char>(c);
    }
    // A zero byte inside the quotes ends the text handed back.
    out.assign(text.c_str());
    return true;
}

bool read_quoted(std::FILE* file, char** out)
{
    std::string text;
    if (!read_quoted(file, text)) return false;
    *out = copy_text(text.c_str());
    return true;
}

std::string token_or_quoted(const char* text)
{
    if (!text || !*text || *text == '"') return quoted(text);
    for (const char* p = text; *p; ++p)
        if (std::isspace(static_cast<unsigned char>(*p))) return quoted(text);
    return text;
}

bool read_token_or_quoted(std::FILE* file, std::string& out)
{
    int c = peek_after_space(file);
    if (c == EOF) return false;
    return c == '"' ? read_quoted(file, out) : read_word(file, out);
}

namespace {

// Eight bytes at a time: a refill counts a whole buffer.
long count_line_ends(const char* first, const char* last)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    long count = 0;
    for (; last - first >= 8; first += 8) {
        std::uint64_t word;
        std::memcpy(&word, first, 8);
        // A zero byte where a line end was; the high bit of each byte set
        // exactly for the zero bytes.
        const std::uint64_t x = word ^ (ones * '\n');
        const std::uint64_t zero = ~(((x & ~highs) + ~highs) | x) & highs;
        count += __builtin_popcountll(zero);
    }
    return count + std::count(first, last, '\n');
}

}  // namespace

namespace text_detail {

thread_local Cursor cursor{};

bool refill(Cursor& held)
{
    BufferedText& reader = *held.reader;
    char* const buffer = reader.bytes.get();
    // Lines are counted as they leave the buffer, for line().
    reader.lines_before += count_line_ends(held.begin, held.end);
    // The start of a line not yet whole moves to the front.
    const size_t kept = reader.filled - static_cast<size_t>(held.end - buffer);
    std::memmove(buffer, held.end, kept);
    reader.filled = kept;
    if (!reader.stream_ended) {
        const size_t room = BufferedText::capacity - kept;
        const size_t got = fread_unlocked(buffer + kept, 1, room, held.file);
        reader.filled += got;
        reader.stream_ended = got < room;
    }
    const char* end = buffer + reader.filled;
    // Whole lines only, so that a token lies in one piece; a line longer
    // than the buffer is cut where the buffer ends.
    if (!reader.stream_ended) {
        if (const void* last = memrchr(buffer, '\n', reader.filled))
            end = static_cast<const char*>(last) + 1;
    }
    held.begin = held.next = buffer;
    held.end = end;
    return held.next < held.end;
}

}  // namespace text_detail

BufferedText::BufferedText(std::FILE* file)
{
    previous = text_detail::cursor;
    if (previous.file == file) return;
    held = true;
    // Read, not mapped: a mapped file that another program (or another
    // computer, on a shared disk) cuts short while it is parsed ends the
    // process on its next page.
    bytes.reset(new char[capacity]);
    text_detail::cursor = {file, bytes.get(), bytes.get(), bytes.get(), false, this};
}

BufferedText::~BufferedText()
{
    if (!held) return;
    text_detail::cursor = previous;
}

int BufferedText::line() const
{
    const text_detail::Cursor& held = text_detail::cursor;
    if (!held.file) return 0;
    const long lines = 1 + held.reader->lines_before + count_line_ends(held.begin, held.next);
    return lines < INT_MAX ? static_cast<int>(lines) : INT_MAX;
}

int BufferedText::line_of(std::FILE* file)
{
    const text_detail::Cursor& held = text_detail::cursor;
    return held.file == file && held.reader ? held.reader->line() : 0;
}

namespace {

// White space as "%s" and the C locale's isspace take it (blank, tab, line
// feed, vertical tab, form feed, carriage return), by byte + 1 so that EOF
// is no white space: a byte's class is then a load, not a library call or a
// run of compares.
constexpr std::array<bool, 257> space_bytes = [] {
    std::array<bool, 257> table{};
    table[' ' + 1] = true;
    for (int c = '\t'; c <= '\r'; ++c) table[c + 1] = true;
    return table;
}();

// Inlined: a call per byte of a file was a good part of reading it.
[[gnu::always_inline]] inline bool is_space_byte(int c)
{
    return space_bytes[static_cast<unsigned>(c + 1)];
}

// The bytes not yet read of a file held in memory, [first, end), as
// read_byte would give them one by one; taken by moving the read position to
// a byte of that range. Empty for a file read through its stream: the
// callers then go on byte by byte.
struct Buffered {
    const char* first = nullptr;
    const char* end = nullptr;
};

Buffered buffered(std::FILE* file)
{
    const text_detail::Cursor& held = text_detail::cursor;
    if (held.file != file) return {};
    return {held.next, held.end};
}

void take_buffered(std::FILE* file, const char* upto)
{
    text_detail::Cursor& held = text_detail::cursor;
    if (held.file == file) held.next = upto;
}

// Takes the bytes held in memory for which is_space_byte answers
// space, leaving the rest for the next read_byte; answers them as
// [first, last).
template <bool space>
std::pair<const char*, const char*> skip_buffered(std::FILE* file)
{
    const Buffered bytes = buffered(file);
    const char* p = bytes.first;
    while (p < bytes.end && is_space_byte(static_cast<unsigned char>(*p)) == space) ++p;
    take_buffered(file, p);
    return {bytes.first, p};
}

int skip_space(std::FILE* file)
{
    skip_buffered<true>(file);
    int c;
    do {
        c = read_byte(file);
    } while (is_space_byte(c));
    return c;
}

}  // namespace

int peek_after_space(std::FILE* file)
{
    int c = skip_space(file);
    if (c != EOF) unread_byte(file, c);
    return c;
}

namespace {

// Skips white space and reads up to the next white space, handing the word
// to take(first, last, opens) in pieces, opens true for the first; false,
// with nothing taken, at the end of the file.
template <class Take>
bool take_word(std::FILE* file, Take take)
{
    int c = skip_space(file);
    if (c == EOF) return false;
    char byte = static_cast<char>(c);
    take(&byte, &byte + 1, true);
    for (;;) {
        // The part of the word that lies in memory, in one piece.
        auto [first, last] = skip_buffered<false>(file);
        take(first, last, false);
        c = read_byte(file);
        if (c == EOF) return true;
        if (is_space_byte(c)) {
            unread_byte(file, c);
            return true;
        }
        byte = static_cast<char>(c);
        take(&byte, &byte + 1, false);
    }
}

}  // namespace

bool read_word(std::FILE* file, std::string& out)
{
    return take_word(file, [&out](const char* first, const char* last, bool opens) {
        if (opens) out.assign(first, last);
        else out.append(first, last);
    });
}

bool skip_word(std::FILE* file)
{
    return take_word(file, [](const char*, const char*, bool) {});
}

namespace {

// The number syntax of "%i": optional sign, then 0x and hex digits, a leading
// 0 and octal digits, or decimal digits. Starts at byte c, reads on through
// `next` (which answers EOF at the end) and hands back the first byte it did
// not take.
template <class Next>
bool scan_int(int c, Next next, int* first_unused, int* out)
{
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = next();
    }
    int base = 10;
    bool digits = false;
    if (c == '0') {
        digits = true;
        c = next();
        if (c == 'x' || c == 'X') {
            // 0x opens a hexadecimal number and needs a digit of its own.
            base = 16;
            digits = false;
            c = next();
        } else {
            base = 8;
        }
    }
    long long value = 0;
    bool overflow = false;
    constexpr long long beyond = static_cast<long long>(INT_MAX) + 2;  // stays out of range
    // Decimal numbers, nearly every number of a file, take a loop of their
    // own without the letter digits.
    for (; base == 10 && c >= '0' && c <= '9'; c = next()) {
        digits = true;
        value = value * 10 + (c - '0');
        if (value >= beyond) overflow = true, value = beyond;
    }
    for (; base != 10; c = next()) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else break;
        if (d >= base) break;
        digits = true;
        value = value * base + d;
        if (value >= beyond) overflow = true, value = beyond;
    }
    *first_unused = c;
    if (!digits || overflow) return false;
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return false;
    *out = static_cast<int>(value);
    return true;
}

// The common case of read_int, a plain decimal of at most nine digits that
// lies whole in memory with the byte that ends it, read in place: taking
// the bytes one by one was half of the work of a large game's load.
// False, with nothing taken, for anything else, which the other path reads.
bool read_buffered_decimal(std::FILE* file, int* out)
{
    const Buffered bytes = buffered(file);
    const char* p = bytes.first;
    const char* const end = bytes.end;
    while (p < end && is_space_byte(static_cast<unsigned char>(*p))) ++p;
    if (p == end) return false;
    const bool negative = *p == '-';
    if ((*p == '-' || *p == '+') && ++p == end) return false;
    const char* const digits = p;
    unsigned value = 0;
    while (p < end && static_cast<unsigned char>(*p - '0') <= 9)
        value = value * 10 + static_cast<unsigned>(*p++ - '0');  // past nine digits unused
    // A leading 0 makes an octal or hexadecimal number, unless it stands alone.
    if (p == digits || p == end || p - digits > 9 ||
        (*digits == '0' && (p - digits > 1 || *p == 'x' || *p == 'X')))
        return false;
    take_buffered(file, p);
    *out = negative ? -static_cast<int>(value) : static_cast<int>(value);
    return true;
}

// Out of line, so that the common case above saves no registers for it.
__attribute__((noinline)) bool read_int_bytewise(std::FILE* file, int* out)
{
    int rest;
    bool ok = scan_int(skip_space(file), [file] { return read_byte(file); }, &rest, out);
    if (rest != EOF) unread_byte(file, rest);
    return ok;
}

}  // namespace

bool read_int(std::FILE* file, int* out)
{
    return read_buffered_decimal(file, out) || read_int_bytewise(file, out);
}

bool parse_int(const std::string& word, int* out)
{
    size_t i = 0;
    int rest;
    int value;
    auto next = [&]() -> int { return i < word.size() ? static_cast<unsigned char>(word[i++]) : EOF; };
    bool ok = scan_int(next(), next, &rest, &value);
    if (!ok || rest != EOF) return false;
    *out = value;
    return true;
}

void write_number_line(std::FILE* file, const char* key, std::initializer_list<int> numbers)
{
    if (key) {
        fputs_unlocked(key, file);
        putc_unlocked(' ', file);
    }
    // Room for one number with its blank, and the line end.
    char line[64];
    char* end = line;
    bool first = true;
    for (int number : numbers) {
        if (end > line + sizeof line - 14) {
            fwrite_unlocked(line, 1, static_cast<size_t>(end - line), file);
            end = line;
        }
        if (!first) *end++ = ' ';
        first = false;
        end = std::to_chars(end, line + sizeof line, number).ptr;
    }
    *end++ = '\n';
    fwrite_unlocked(line, 1, static_cast<size_t>(end - line), file);
}

namespace {

const char* const joystick_key_names[] = {
#define QRV2_JOY(n)                                                                      \
    "JOY" n "_LEFT", "JOY" n "_RIGHT", "JOY" n "_UP", "JOY" n "_DOWN", "JOY" n "_BUTTON1", \
        "JOY" n "_BUTTON2", "JOY" n "_BUTTON3", "JOY" n "_BUTTON4", "JOY" n "_BUTTON5",   \
        "JOY" n "_BUTTON6", "JOY" n "_BUTTON7", "JOY" n "_BUTTON8"
    QRV2_JOY("1"), QRV2_JOY("2"), QRV2_JOY("3"), QRV2_JOY("4"), QRV2_JOY("5"),
    QRV2_JOY("6"), QRV2_JOY("7"), QRV2_JOY("8"), QRV2_JOY("#"),
#undef QRV2_JOY
};

const char* const player_key_names[] = {"[LEFT]",  "[RIGHT]", "[UP]",    "[DOWN]", "[FIRE1]",
                                        "[FIRE2]", "[FIRE3]", "[FIRE4]", "[ANY]"};

constexpr int first_joystick_code = 323;
constexpr int keys_per_joystick = 12;
constexpr int numbered_joysticks = 8;

}  // namespace

const char* key_name(int code)
{
    if (code >= 0 && code < first_joystick_code) return SDL_GetKeyName(static_cast<SDLKey>(code));
    if (code >= first_joystick_code) {
        int j = (code - first_joystick_code) / keys_per_joystick;
        int k = (code - first_joystick_code) % keys_per_joystick;
        if (j > numbered_joysticks) j = numbered_joysticks;
        return joystick_key_names[j * keys_per_joystick + k];
    }
    if (code >= -9) return player_key_names[-1 - code];
    return "???";
}

}  // namespace qrv2
