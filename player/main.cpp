// Qrv2Engine takes no arguments: it plays a game of its working directory.
#include "player/player_main.h"

int main() { return qrv2::player_main(); }
