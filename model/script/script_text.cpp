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
