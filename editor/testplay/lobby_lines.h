// What the lobby dialog prints about the network: the lines of its computer
// list with the computer behind each, and the details of one computer; and
// what the session views print of the computers that left.
#pragma once

#include <SDL/SDL_ttf.h>

#include <string>
#include <vector>

namespace qrv2 {

class Computer;
class InputSynchronizer;
class Network;

// A name or words from a peer as the lobby and the session views show
// them: printable (printable_text) and cut with "..." to width pixels in
// font (cut_to_width).
std::string shown_text(const char* text, TTF_Font* font, int width);

// The computers of the list in its order: the local one, a separate server,
// then the network's computers but the local one.
std::vector<Computer*> listed_computers(const Network& network);
// Their lines: "%s (LOCAL SERVER)" or "%s (LOCAL)", "%s (SERVER)", then the
// bare names; the lines of other computers shown (shown_text) within width
// in font.
std::vector<std::string> computer_list_lines(const Network& network, TTF_Font* font, int width);

// One line of text at a content position.
struct PlacedLine {
    int x = 0;
    int y = 0;
    std::string text;
};
// The details of a computer from (160, 70) down: name, address, game
// identity, id, then three lines per player from (170, 120). The address
// is taken from the peer of the computer's connection the first time it
// is still empty. The computer's and its players' names are shown so that
// their lines end before right in font.
std::vector<PlacedLine> computer_detail_lines(const Network& network, Computer& computer,
                                              TTF_Font* font, int right);

// Who left the session and why: the newest `count` of the synchroniser's
// notices, one line each at x, the last one 10 pixels above bottom, each
// cut to end before right in font (a peer's text may be of any width).
std::vector<PlacedLine> notice_lines(const InputSynchronizer& synchronizer, int x, int bottom,
                                     int right, int count, TTF_Font* font);

}  // namespace qrv2
