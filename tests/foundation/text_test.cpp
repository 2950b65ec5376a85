/*
 * Tests the text helpers that read and write text files. They cover string tests and quoting,
 * readers that take quoted strings, words and integers from C streams, the BufferedText holder
 * with its line count, number lines written to a stream, key names, and fields written bare or
 * quoted. Input files are made by writing bytes into a TempDir and reopening them through
 * open_bytes, whose File handle closes the stream when it leaves scope. Many tests read the same
 * bytes under different stream buffers or refills and require the same results, values and next
 * unread byte.
 */
#include "foundation/text.h"

#include "tests/support/TempDir.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::TempDir;

// The deleter closes the stream whenever a File leaves scope, including on an early return from a
// failed ASSERT.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File open_bytes(const TempDir& dir, const std::string& bytes)
{
    // Binary mode, so \r and zero bytes reach the readers unchanged.
    return File(std::fopen(dir.write("in.txt", bytes).c_str(), "rb"));
}

TEST(Text, contains_text_is_an_exact_substring_test)
{
    // The cases show the match is case-sensitive, that an empty word is found in a non-empty text
    // but not in an empty one, and that a match may start mid-text, as "item" does in
    // "weapon,item".
    struct Case {
        const char* text;
        const char* word;
        bool expected;
    } cases[] = {
        {"solid_sfc", "solid", true}, {"solid_sfc", "solid_sfc", true}, {"sol", "solid", false},
        {"", "", false},              {"x", "", true},                  {"Solid", "solid", false},
        {"weapon,item", "item", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.word);
        EXPECT_EQ(contains_text(c.text, c.word), c.expected);
    }
}

TEST(Text, quote_and_unquote)
{
    // Quoting wraps the text in double quotes and escapes quote and backslash with a backslash; a
    // newline stays a raw byte, and a null text becomes an empty pair.
    struct Case {
        const char* text;
        std::string quoted;
    } cases[] = {
        {nullptr, "\"\""},
        {"a\"b", "\"a\\\"b\""},
        {"\\", "\"\\\\\""},
        {"two words\nand a line", "\"two words\nand a line\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quoted);
        char* out = nullptr;
        quote_string(c.text, &out);
        EXPECT_EQ(std::string(out), c.quoted);
        // The quoted copy comes from quote_string and is released with free_text.
        free_text(out);
    }

    // Unquoting drops the surrounding quotes and takes the byte after each backslash literally, so
    // \n gives n, not a newline, and a backslash at the very end is dropped.
    struct Unquote {
        const char* token;
        const char* expected;
    } tokens[] = {{"\"ab\"", "ab"}, {"a\\\"b", "a\"b"}, {"a\\", "a"}, {"\\n", "n"}, {"", ""}};
    for (const Unquote& u : tokens) {
        SCOPED_TRACE(u.token);
        char* out = nullptr;
        unquote_string(u.token, &out);
        EXPECT_STREQ(out, u.expected);
        free_text(out);
    }
}

TEST(Text, read_quoted_skips_to_the_quote_and_stops_behind_it)
{
    TempDir dir;
    File f = open_bytes(dir, "  NAME \"a\\\"b\\\\c\" next");
    char* out = nullptr;
    // Every byte before the first quote is skipped, the key NAME included; the escaped quote and
    // backslash come back single.
    ASSERT_TRUE(read_quoted(f.get(), &out));
    EXPECT_STREQ(out, "a\"b\\c");
    free_text(out);
    // Reading stops right after the closing quote, so the blank before "next" is the next byte.
    EXPECT_EQ(std::fgetc(f.get()), ' ');
}

TEST(Text, quoted_strings_round_trip_through_a_file)
{
    // Covers the empty string, a backslash at the end, blanks and tabs, both line endings, long
    // strings, 1000 quotes that each grow to two bytes when escaped, and multi-byte UTF-8.
    const std::string texts[] = {
        "", "plain", "with \"quotes\"", "back\\slash\\", "blanks  and\ttabs",
        "line\nends\r\n", std::string(300, 'x'), std::string(1000, '"'), "\xc3\xa9t\xc3\xa9",
    };
    TempDir dir;
    std::string bytes;
    // quoted is the std::string form of quote_string; each line puts a key before the quote, which
    // read_quoted skips.
    for (const std::string& t : texts) bytes += "KEY " + quoted(t.c_str()) + "\n";
    File f = open_bytes(dir, bytes);
    for (const std::string& t : texts) {
        SCOPED_TRACE(t.substr(0, 20));
        std::string out;
        ASSERT_TRUE(read_quoted(f.get(), out));
        EXPECT_EQ(out, t);
    }
    std::string out = "kept";
    // Past the last string the read fails and leaves the output as it was.
    EXPECT_FALSE(read_quoted(f.get(), out));
    EXPECT_EQ(out, "kept");
}

TEST(Text, read_quoted_fails_on_a_truncated_string)
{
    // No quote at all, an unclosed quote and a backslash escaping the final byte all count as
    // truncated.
    const char* inputs[] = {"", "   no quote", "\"open", "\"escaped at the end\\"};
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        TempDir dir;
        File f = open_bytes(dir, input);
        char* out = nullptr;
        EXPECT_FALSE(read_quoted(f.get(), &out));
        // A failed read hands back nothing: the pointer stays null.
        EXPECT_EQ(out, nullptr);
    }
}

TEST(Text, read_quoted_stops_the_text_at_a_zero_byte)
{
    TempDir dir;
    // The explicit length of 9 keeps the zero byte, where a C string literal would end.
    File f = open_bytes(dir, std::string("\"ab\0cd\" x", 9));
    std::string out;
    ASSERT_TRUE(read_quoted(f.get(), out));
    // The text stops at the zero byte, but the reader still consumes everything up to the closing
    // quote.
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(std::fgetc(f.get()), ' ');
}

TEST(Text, readers_take_words_and_numbers_of_any_size)
{
    TempDir dir;
    std::string long_word(5000, 'w');
    // A word longer than any fixed buffer, then integers with signs and at both ends of int,
    // followed by one value too large and a non-number.
    File f = open_bytes(dir, " " + long_word + "\n -42 +7 2147483647 -2147483648 99999999999 x");
    std::string word;
    ASSERT_TRUE(read_word(f.get(), word));
    EXPECT_EQ(word, long_word);
    int expected[] = {-42, 7, 2147483647, -2147483647 - 1};
    for (int e : expected) {
        int v = 0;
        ASSERT_TRUE(read_int(f.get(), &v));
        EXPECT_EQ(v, e);
    }
    int v = 5;
    // Both further reads fail, and neither one writes v.
    EXPECT_FALSE(read_int(f.get(), &v));
    EXPECT_FALSE(read_int(f.get(), &v));
    EXPECT_EQ(v, 5);

    // The cases show a 0x or 0X prefix read as hex and a leading 0 as octal, so 010 is 8 and 08
    // fails. A lone sign, a bare 0x, trailing letters and values outside int also fail.
    struct Case {
        const char* word;
        bool ok;
        int value;
    } cases[] = {{"12", true, 12},   {"-0", true, 0},          {"", false, 0},
                 {"-", false, 0},    {"12a", false, 0},        {"2147483648", false, 0},
                 {"-2147483648", true, -2147483647 - 1}, {"-2147483649", false, 0},
                 {"123456789012345678901234567890", false, 0}, {"0007", true, 7},
                 {"0x1F", true, 31},  {"-0x10", true, -16},       {"010", true, 8},
                 {"08", false, 0},     {"0x", false, 0},          {"0xg", false, 0},    {"0", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        int out = 0;
        EXPECT_EQ(parse_int(c.word, &out), c.ok);
        // On failure the output is not checked.
        if (c.ok) {
            EXPECT_EQ(out, c.value);
        }
    }
}

// A number that lies whole in the stream's buffer is read there in place;
// one that does not is read byte by byte. Both give the same value or
// failure and leave the same next byte. Streams with small buffers split
// the numbers at every place, and one of one byte reads all byte by byte.
TEST(Text, numbers_read_in_the_buffer_and_byte_by_byte_agree)
{
    const char* words[] = {"12",         "-0",         "0",          "+7",         "-",
                           "+",          "12a",        "999999999",  "1000000000", "-999999999",
                           "2147483647", "2147483648", "-2147483648", "-2147483649", "0007",
                           "0x1F",       "-0x10",      "010",        "08",         "0",
                           "0X1f",       "0xg",        "0a",         "x",          ""};
    // Ends placed right against the word, such as -3, x or nothing, check that both ways of
    // reading stop at the same byte.
    const char* ends[] = {" 5", "\n", "", "-3", "x", "\t9"};
    TempDir dir;
    for (const char* word : words) {
        for (const char* end : ends) {
            // The first byte taken fills the buffer.
            const std::string text = std::string("# \n ") + word + end;
            const std::string path = dir.write("in.txt", text);
            File whole(std::fopen(path.c_str(), "rb"));
            ASSERT_EQ(std::fgetc(whole.get()), '#');
            // Starting at -1 makes a failure that still writes the value visible when compared
            // with the reference read.
            int expected = -1;
            const bool read = read_int(whole.get(), &expected);
            const int next = std::fgetc(whole.get());
            for (std::size_t size = 1; size <= text.size(); ++size) {
                SCOPED_TRACE("\"" + text + "\" in a buffer of " + std::to_string(size));
                File split(std::fopen(path.c_str(), "rb"));
                std::vector<char> buffer(size);
                ASSERT_EQ(std::setvbuf(split.get(), buffer.data(), _IOFBF, size), 0);
                ASSERT_EQ(std::fgetc(split.get()), '#');
                int value = -1;
                EXPECT_EQ(read_int(split.get(), &value), read);
                EXPECT_EQ(value, expected);
                EXPECT_EQ(std::fgetc(split.get()), next);
            }
        }
    }
}

// Another program, or another computer on a shared disk, may cut a file
// short while it is being read: the reading goes on with the bytes it has
// and ends cleanly where the file now ends.
TEST(Text, a_file_cut_short_while_it_is_read_ends_cleanly)
{
    TempDir dir;
    std::string text;
    // 200000 numbered lines, far more than one buffer holds, so most of the file is still unread
    // when it is cut.
    for (int i = 0; i < 200000; ++i) text += "word" + std::to_string(i) + "\n";
    const std::string path = dir.write("in.txt", text);
    File file(std::fopen(path.c_str(), "rb"));
    ASSERT_TRUE(file);
    // held attaches the line buffer described in the next test to file for the rest of this test.
    BufferedText held(file.get());
    std::string word;
    ASSERT_TRUE(read_word(file.get(), word));
    EXPECT_EQ(word, "word0");
    // The file is cut to zero bytes after the first word, so every word read from here on must
    // come from bytes already held in memory.
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    std::vector<std::string> rest;
    while (read_word(file.get(), word)) rest.push_back(word);
    ASSERT_FALSE(rest.empty());
    ASSERT_LT(rest.size(), 200000u);
    // The last word may be cut too.
    for (size_t i = 0; i < rest.size(); ++i) {
        // rest[i] must be word(i + 1), because word0 was read before the cut; only the last word
        // is compared as a prefix.
        const std::string expected = "word" + std::to_string(i + 1);
        if (i + 1 < rest.size()) ASSERT_EQ(rest[i], expected);
        else EXPECT_EQ(expected.compare(0, rest[i].size(), rest[i]), 0) << rest[i];
    }
    // At the file's new end, read_to_end reports success rather than an error.
    EXPECT_TRUE(read_to_end(file.get()));
}

// The reader holds a buffer of whole lines, refilled as it goes: tokens,
// numbers and line numbers come out alike wherever a refill falls, lines
// longer than the buffer included.
TEST(Text, a_buffered_file_reads_alike_across_refills)
{
    TempDir dir;
    std::string text;
    std::vector<std::string> words;
    for (int i = 0; i < 30000; ++i) {
        std::string word = "w" + std::to_string(i * 7919 % 100003);
        if (i % 5000 == 4999) word += std::string(100000 + i, 'x');  // longer than the buffer
        words.push_back(word);
        // Every third entry puts \r\n between word and number and spans two lines, while the
        // others span one; i = 0 writes w0\r\n0\n.
        text += word + (i % 3 ? " " : "\r\n") + std::to_string(i) + "\n";
    }
    const std::string path = dir.write("in.txt", text);
    File file(std::fopen(path.c_str(), "rb"));
    ASSERT_TRUE(file);
    BufferedText held(file.get());
    // Lines count from 1, and \r\n counts as a single line break.
    int lines = 1;
    for (int i = 0; i < 30000; ++i) {
        SCOPED_TRACE(i);
        std::string word;
        int number = -1;
        // Odd entries are read and even ones skipped, so skip_word must move the line count
        // exactly as read_word does.
        ASSERT_TRUE(i % 2 ? read_word(file.get(), word) : skip_word(file.get()));
        // The line ending after the word is still unread, so the count is the line the word is on.
        EXPECT_EQ(held.line(), lines);
        if (i % 2) {
            ASSERT_EQ(word, words[i]);
        }
        ASSERT_TRUE(read_int(file.get(), &number));
        ASSERT_EQ(number, i);
        // Moves to the line after this entry's number: two lines for the \r\n entries, one
        // otherwise.
        lines += i % 3 ? 1 : 2;
    }
    // After the last newline only the end remains, and the count stands one past the final full
    // line.
    EXPECT_EQ(peek_after_space(file.get()), EOF);
    EXPECT_EQ(held.line(), lines);
}

TEST(Text, white_space_is_that_of_the_c_locale)
{
    TempDir dir;
    // The six C-locale blanks separate words; any other byte, whether a control byte or a high
    // byte, stays inside the word.
    File f = open_bytes(dir, "a\tb\nc\vd\fe\rf g\x1c\xa0h\x85 \t7\v");
    std::string word;
    for (const char* expected : {"a", "b", "c", "d", "e", "f", "g\x1c\xa0h\x85"}) {
        ASSERT_TRUE(read_word(f.get(), word));
        EXPECT_EQ(expected, word);
    }
    int value = 0;
    ASSERT_TRUE(read_int(f.get(), &value));
    EXPECT_EQ(7, value);
    // The blank after the number is left for the next reader.
    EXPECT_EQ('\v', std::fgetc(f.get()));
    // Only blanks remain, so peeking past them finds the end.
    EXPECT_EQ(EOF, peek_after_space(f.get()));
}

// Words come out the same wherever the stream's buffer cuts them, read or
// skipped: across the refills of buffers of any size, and after a byte put
// back that is not the one read.
TEST(Text, words_read_the_same_across_the_streams_buffer)
{
    TempDir dir;
    std::string text;
    std::vector<std::string> words;
    const char spaces[] = " \t\n\v\f\r";
    for (int i = 0; i < 200; ++i) {
        std::string word;
        // Words are 1 to 40 bytes long, and each byte whose k is a multiple of 3 comes from 0x80
        // upward.
        for (int k = 0; k <= (i * 7) % 40; ++k)
            word += static_cast<char>(k % 3 ? 'a' + (i + k) % 26 : 0x80 + i % 100);
        words.push_back(word);
        text += word;
        // Separators cycle through the six blanks, with two more blanks after every fifth word.
        text += spaces[i % 6];
        if (i % 5 == 0) text += "  ";
    }
    // A one-byte buffer refills at every byte; BUFSIZ is stdio's default size.
    for (size_t size : {size_t(1), size_t(3), size_t(16), size_t(BUFSIZ)}) {
        SCOPED_TRACE(size);
        std::vector<char> buffer(size);
        File f = open_bytes(dir, text);
        std::setvbuf(f.get(), buffer.data(), _IOFBF, size);
        std::string word;
        for (size_t i = 0; i < words.size(); ++i) {
            // Skipped words take the same bytes as the words read.
            if (i % 3 == 2) {
                ASSERT_TRUE(skip_word(f.get()));
                continue;
            }
            ASSERT_TRUE(read_word(f.get(), word));
            EXPECT_EQ(words[i], word);
        }
        // i = 199 is read rather than skipped, since 199 % 3 is 1, so word holds the last word
        // when both final reads fail.
        EXPECT_FALSE(read_word(f.get(), word));
        EXPECT_FALSE(skip_word(f.get()));
        EXPECT_EQ(words.back(), word);  // untouched at the end
    }

    File f = open_bytes(dir, "ab cd");
    std::fgetc(f.get());
    // The pushed-back x replaces the a already taken, so the reader must take the pushed byte
    // rather than the buffered one.
    std::ungetc('x', f.get());
    std::string word;
    ASSERT_TRUE(read_word(f.get(), word));
    EXPECT_EQ("xb", word);
    // The blank that ended the word is left unread.
    EXPECT_EQ(' ', std::fgetc(f.get()));
    ASSERT_TRUE(read_word(f.get(), word));
    EXPECT_EQ("cd", word);
    EXPECT_EQ(EOF, std::fgetc(f.get()));
}

TEST(Text, number_lines_are_written_as_fprintf_writes_them)
{
    // Written as -2147483647 - 1 because 2147483648 does not fit in an int literal.
    constexpr int low = -2147483647 - 1;
    std::string many = "MANY";
    // Eleven values of 12 characters each, counting their blanks: 4 + 132 plus the newline gives
    // 137 bytes.
    for (int i = 0; i < 11; ++i) many += " -2147483648";
    struct Case {
        std::string expected;
        void (*write)(std::FILE*);
    };
    // A null name writes the numbers alone; a name is followed by a blank, the numbers are
    // separated by blanks, and the line ends with a newline.
    const Case cases[] = {
        {"0\n", [](std::FILE* f) { write_number_line(f, nullptr, {0}); }},
        {"TILES -1\n", [](std::FILE* f) { write_number_line(f, "TILES", {-1}); }},
        {"12 -34 2147483647 -2147483648\n",
         [](std::FILE* f) { write_number_line(f, nullptr, {12, -34, 2147483647, low}); }},
        // Longer than the writer's line buffer.
        {many + "\n",
         [](std::FILE* f) {
             write_number_line(f, "MANY", {low, low, low, low, low, low, low, low, low, low, low});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        char* data = nullptr;
        size_t size = 0;
        // open_memstream collects the written bytes in memory; data and size hold them once the
        // stream is closed.
        std::FILE* out = open_memstream(&data, &size);
        ASSERT_NE(nullptr, out);
        c.write(out);
        std::fclose(out);
        EXPECT_EQ(c.expected, std::string(data, size));
        std::free(data);
    }
}

TEST(Text, key_names)
{
    // SDL knows its key names once video is up.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    struct Case {
        int code;
        const char* name;
    } cases[] = {
        {323, "JOY1_LEFT"},      {326, "JOY1_DOWN"},     {334, "JOY1_BUTTON8"},
        {335, "JOY2_LEFT"},      {336, "JOY2_RIGHT"},    {337, "JOY2_UP"},
        {338, "JOY2_DOWN"},      {418, "JOY8_BUTTON8"},  {419, "JOY#_LEFT"},
        {430, "JOY#_BUTTON8"},   {432, "JOY#_RIGHT"},  {-1, "[LEFT]"},
        {-5, "[FIRE1]"},         {-8, "[FIRE4]"},        {-9, "[ANY]"},
        {-10, "???"},            {-2147483647, "???"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(key_name(c.code), c.name);
    }
    // Codes in SDL's own range take SDL's key names.
    EXPECT_STREQ(key_name(273), SDL_GetKeyName(SDLK_UP));
    EXPECT_STREQ(key_name(97), "a");
    SDL_Quit();
}

TEST(Text, fields_that_may_hold_blanks_are_bare_tokens_or_quoted)
{
    // A text with no blank that does not start with a quote is written bare, backslashes included;
    // any other text is quoted. An empty or null text becomes "", so the field is still there to
    // read back.
    struct Case {
        const char* text;
        std::string written;
        std::string read_back;
    } cases[] = {
        {"gfx/tiles.png", "gfx/tiles.png", "gfx/tiles.png"},
        {"my pics/a b.png", "\"my pics/a b.png\"", "my pics/a b.png"},
        {"\"odd", "\"\\\"odd\"", "\"odd"},
        {"back\\slash", "back\\slash", "back\\slash"},
        {"", "\"\"", ""},
        {nullptr, "\"\"", ""},
    };
    TempDir dir;
    std::string bytes;
    for (const Case& c : cases) {
        EXPECT_EQ(token_or_quoted(c.text), c.written);
        bytes += token_or_quoted(c.text) + "\n";
    }
    File f = open_bytes(dir, bytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        std::string out;
        // Bare tokens come back as written, with no unescaping, and quoted ones come back
        // unquoted.
        ASSERT_TRUE(read_token_or_quoted(f.get(), out));
        EXPECT_EQ(out, c.read_back);
    }
    std::string out;
    // Past the last field the read fails.
    EXPECT_FALSE(read_token_or_quoted(f.get(), out));
}

TEST(Text, replace_text_may_take_its_own_text)
{
    char* slot = copy_text("same");
    // slot is both the target and the source, and it must still read "same" afterwards, so the old
    // text cannot be freed before it is copied.
    replace_text(&slot, slot);
    EXPECT_STREQ(slot, "same");
    // Replacing with null leaves the slot null.
    replace_text(&slot, nullptr);
    EXPECT_EQ(slot, nullptr);
}

}  // namespace
}  // namespace qrv2
