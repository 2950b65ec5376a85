/*
 * Builds the text that the lobby dialog and the session views print from the network's state:
 * which computers are listed and in what order, their list lines, one computer's detail lines at
 * fixed content positions, and the newest leave notices. Each text that comes from a peer passes
 * through shown_text so that it is printable and fits its width.
 */
#include "editor/testplay/lobby_lines.h"

#include "editor/testplay/protocol/InputSynchronizer.h"
#include "editor/testplay/protocol/Network.h"
#include "editor/testplay/protocol/net_messages.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"

#include <SDL/SDL_net.h>

#include <algorithm>
#include <cstdio>

namespace qrv2 {

namespace {

// A null text prints as a pair of empty quotes.
std::string in_quotes(const char* text) { return std::string("\"") + (text ? text : "") + "\""; }

void fill_address(Computer& computer)
{
    // A first character other than zero means the address is already filled, so the peer lookup
    // runs only once per computer.
    if (computer.address[0] || !computer.socket) return;
    IPaddress* peer = SDLNet_TCP_GetPeerAddress(computer.socket.get());
    if (!peer) return;
    // SDLNet_Read32 turns the network byte order into a host value, so the shifts print the most
    // significant byte first, in the usual dotted order.
    Uint32 host = SDLNet_Read32(&peer->host);
    std::snprintf(computer.address, sizeof computer.address, "%i.%i.%i.%i", int(host >> 24),
                  int(host >> 16 & 0xff), int(host >> 8 & 0xff), int(host & 0xff));
}

}  // namespace

std::string shown_text(const char* text, TTF_Font* font, int width)
{
    return cut_to_width(printable_text(text).c_str(), font, width);
}

std::vector<Computer*> listed_computers(const Network& network)
{
    std::vector<Computer*> listed{network.local};
    // The server is listed on its own only when it is a remote computer.
    if (network.server && network.server != network.local) listed.push_back(network.server);
    for (int i = 0; i < network.computers.length(); ++i)
        if (network.computers.at(i) != network.local) listed.push_back(network.computers.at(i));
    return listed;
}

std::vector<std::string> computer_list_lines(const Network& network, TTF_Font* font, int width)
{
    std::vector<std::string> lines;
    for (const Computer* computer : listed_computers(network)) {
        std::string line = computer->name;
        if (computer == network.local) {
            // This editor's own name, typed here.
            line += network.server == network.local ? " (LOCAL SERVER)" : " (LOCAL)";
            // The local line is pushed as it is, without shown_text.
            lines.push_back(line);
            continue;
        }
        if (computer == network.server) line += " (SERVER)";
        lines.push_back(shown_text(line.c_str(), font, width));
    }
    return lines;
}

std::vector<PlacedLine> computer_detail_lines(const Network& network, Computer& computer,
                                              TTF_Font* font, int right)
{
    fill_address(computer);
    char line[128];
    std::vector<PlacedLine> lines;
    // A name takes what its line leaves of the width from x to right.
    auto named = [&](int x, const std::string& before, const char* name, const std::string& after) {
        // Example: with right 400, x 160 and a fixed text 40 pixels wide, the name is cut to 200
        // pixels.
        int room = right - x - text_width((before + after).c_str(), font);
        return before + shown_text(name, font, room) + after;
    };
    lines.push_back({160, 70, named(160, "NAME: ", computer.name, "")});
    lines.push_back({160, 80, std::string("ADDRESS: ") + computer.address});
    // The high half of the game identity is printed before the low half.
    std::snprintf(line, sizeof line, "GAME ID: %u,%u", unsigned(network.game->id_high),
                  unsigned(network.game->id_low));
    lines.push_back({160, 90, line});
    lines.push_back({160, 100, "LVK_ID: " + std::to_string(computer.id)});
    lines.push_back({160, 110, "PLAYERS:"});
    int y = 120;
    for (int i = 0; i < computer.players.length(); ++i) {
        const Player& player = *computer.players.at(i);
        std::string avatar = player.avatar ? in_quotes(player.avatar->name) : std::string("-");
        std::string first = named(170, "N:\t\"", player.name,
                                  "\", AVT: " + avatar + ", ID: " + std::to_string(player.id));
        std::string map = player.map ? "   MAP: " + in_quotes(player.map->name) : "   MAP: -";
        std::string room = "   ROOM: -";
        if (player.room) {
            std::snprintf(line, sizeof line, "   ROOM: %i,%i", player.room->pos_x(),
                          player.room->pos_y());
            room = line;
        }
        for (const std::string& text : {first, map, room}) {
            lines.push_back({170, y, text});
            y += 10;
        }
    }
    return lines;
}

std::vector<PlacedLine> notice_lines(const InputSynchronizer& synchronizer, int x, int bottom,
                                     int right, int count, TTF_Font* font)
{
    const std::vector<std::string>& notices = synchronizer.notices;
    // A negative count shows nothing, and a count above the number of notices shows them all.
    std::size_t shown = std::min(notices.size(), static_cast<std::size_t>(std::max(count, 0)));
    std::vector<PlacedLine> lines;
    for (std::size_t i = notices.size() - shown; i < notices.size(); ++i)
        lines.push_back({x, bottom - 10 * static_cast<int>(notices.size() - i),
                         shown_text(notices[i].c_str(), font, right - x)});
    return lines;
}

}  // namespace qrv2
