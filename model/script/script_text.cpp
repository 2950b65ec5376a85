#include "model/script/script_text.h"

#include "foundation/text.h"

#include <cctype>
#include <climits>
#include <cstring>

namespace qrv2 {

bool read_token(std::FILE* file, std::string& out) { return read_word(file, out); }

bool skip_token(std::FILE* file)
{
    std::string token;
    return read_word(file, token);
}

namespace {

int digit_value(int c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

}  // namespace

bool read_script_int(std::FILE* file, int* out)
{
    int c;
    do {
        c = std::fgetc(file);
    } while (c != EOF && std::isspace(c));
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = std::fgetc(file);
    }
    int base = 10;
    bool digits = false;
    if (c == '0') {
        // A lone 0 is a number of its own; 0x opens hexadecimal, 0 octal.
        digits = true;
        c = std::fgetc(file);
        if (c == 'x' || c == 'X') {
            base = 16;
            digits = false;
            c = std::fgetc(file);
        } else {
            base = 8;
        }
    }
    long long value = 0;
    bool overflow = false;
    while (c != EOF && digit_value(c) < base) {
        digits = true;
        if (!overflow) {
            value = value * base + digit_value(c);
            if (value > static_cast<long long>(INT_MAX) + 1) overflow = true;
        }
        c = std::fgetc(file);
    }
    if (c != EOF) std::ungetc(c, file);
    if (!digits || overflow) return false;
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return false;
    *out = static_cast<int>(value);
    return true;
}

int placeholder_slot(const std::string& piece)
{
    if (!is_placeholder(piece) || piece[1] < '0' || piece[1] > '8') return -1;
    return piece[1] - '0';
}

int form_operand_count(const char* form)
{
    int count = 0;
    for_each_piece(form, [&](const std::string& piece) {
        int slot = placeholder_slot(piece);
        if (slot + 1 > count) count = slot + 1;
        return true;
    });
    return count;
}

bool form_names(const char* form, const char* wanted)
{
    return !for_each_piece(form, [&](const std::string& piece) { return piece != wanted; });
}

}  // namespace qrv2
