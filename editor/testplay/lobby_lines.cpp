#include "editor/testplay/lobby_lines.h"

#include "editor/testplay/protocol/InputSynchronizer.h"
#include "editor/testplay/protocol/Network.h"
#include "foundation/font_text.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"

#include <SDL/SDL_net.h>

#include <algorithm>
#include <cstdio>

namespace qrv2 {

namespace {

std::string quoted(const char* text) { return std::string("\"") + (text ? text : "") + "\""; }

void fill_address(Computer& computer)
{
    if (computer.address[0] || !computer.socket) return;
    IPaddress* peer = SDLNet_TCP_GetPeerAddress(computer.socket.get());
    if (!peer) return;
    Uint32 host = SDLNet_Read32(&peer->host);
    std::snprintf(computer.address, sizeof computer.address, "%i.%i.%i.%i", int(host >> 24),
                  int(host >> 16 & 0xff), int(host >> 8 & 0xff), int(host & 0xff));
}

}  // namespace

std::vector<Computer*> listed_computers(const Network& network)
{
    std::vector<Computer*> listed{network.local};
    if (network.server && network.server != network.local) listed.push_back(network.server);
    for (int i = 0; i < network.computers.length(); ++i)
        if (network.computers.at(i) != network.local) listed.push_back(network.computers.at(i));
    return listed;
}

std::vector<std::string> computer_list_lines(const Network& network)
{
    std::vector<std::string> lines;
    for (const Computer* computer : listed_computers(network)) {
        std::string line = computer->name;
        if (computer == network.local)
            line += network.server == network.local ? " (LOCAL SERVER)" : " (LOCAL)";
        else if (computer == network.server)
            line += " (SERVER)";
        lines.push_back(line);
    }
    return lines;
}

std::vector<PlacedLine> computer_detail_lines(const Network& network, Computer& computer)
{
    fill_address(computer);
    char line[128];
    std::vector<PlacedLine> lines;
    lines.push_back({160, 70, std::string("NAME: ") + computer.name});
    lines.push_back({160, 80, std::string("ADDRESS: ") + computer.address});
    std::snprintf(line, sizeof line, "GAME ID: %u,%u", unsigned(network.game->id_high),
                  unsigned(network.game->id_low));
    lines.push_back({160, 90, line});
    lines.push_back({160, 100, "LVK_ID: " + std::to_string(computer.id)});
    lines.push_back({160, 110, "PLAYERS:"});
    int y = 120;
    for (int i = 0; i < computer.players.length(); ++i) {
        const Player& player = *computer.players.at(i);
        std::string first = "N:\t" + quoted(player.name) + ", AVT: " +
                            (player.avatar ? quoted(player.avatar->name) : std::string("-")) +
                            ", ID: " + std::to_string(player.id);
        std::string map = player.map ? "   MAP: " + quoted(player.map->name) : "   MAP: -";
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
    std::size_t shown = std::min(notices.size(), static_cast<std::size_t>(std::max(count, 0)));
    std::vector<PlacedLine> lines;
    for (std::size_t i = notices.size() - shown; i < notices.size(); ++i)
        lines.push_back({x, bottom - 10 * static_cast<int>(notices.size() - i),
                         cut_to_width(notices[i].c_str(), font, right - x)});
    return lines;
}

}  // namespace qrv2
