// The server's side of the lobby: it listens for clients, admits those of
// the same game, has each newcomer tell its name and players, and makes
// every computer known to every other under one set of ids.
#pragma once

#include "editor/testplay/protocol/LobbyMachine.h"
#include "editor/testplay/protocol/SocketPtr.h"
#include "foundation/RandomGenerator.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <vector>

namespace qrv2 {

// Built by the lobby dialog when this editor becomes the server; owns its
// listening socket's set of not yet admitted connections, while the network
// holds the listening socket and the admitted clients.
//
// Admission is fair by address. Each waiting join has a place in the queue:
// the time its address's introductions have used (from each admission to
// the end of that introduction, less the honest_introduction that an
// honest one needs, so that a player's own rejoins cost it nothing), plus
// one introduction limit for every other connection its address keeps
// waiting and for each of them ahead of it. That time is remembered for
// served_memory after the address last had a join waiting or introduced,
// for at most served_records addresses (the one unseen longest is
// forgotten first). The next join is drawn among
// those whose places are less than one short introduction above the
// smallest, by the lobby's own generator (seeded afresh from the system's
// entropy for every lobby, and by the tests with a seed of their own), so
// that joining first or at any chosen moment wins nothing over joins the
// lobby cannot tell apart. An address that held an introduction to its
// limit goes behind every address that has used less than one short
// introduction, until the lobby forgets it. Against strangers who bring
// many addresses, a join of an address that has used less than one short
// introduction thus waits, besides the introduction under way, at most one
// introduction limit for each address new to the lobby whose join is drawn
// before it.
// Within one address the oldest join goes first, but after an introduction
// of the address was held to the limit its newest one does: connections it
// opened together that each hold their introduction stand before a join it
// makes later for at most one introduction. (The joins of one address are
// not told apart beyond that: one that keeps opening connections delays
// its own other joins.) A full waiting list closes, of the connections
// whose places are less than one short introduction below the largest, the
// oldest that has not asked yet (a silent one, beyond prompt_join of its
// accept, when there is one), else the oldest join: among them, a join read
// is never closed while one that may never ask waits. The new connection goes
// instead when its own place is larger by a short introduction or more.
//
// What a close so costs its address, so that few addresses cannot keep a
// player out by coming back, while a player's own early close or push-out
// costs nothing: an editor whose connection closes shows a box, and its user
// tries again only after reading it, a retry_pause or more later.
// - One silent beyond prompt_join, or a join that asked less than one
//   introduction limit before and saw no draw since, makes its address count
//   as served for one introduction limit: it cannot come back to close
//   another never-served join in turn.
// - Any other (one younger that has not asked, as a player's whose join is
//   on its way; a join that waited through a draw, as a player's pushed out
//   by fresh addresses does) leaves the account as it was, unless the
//   address connects again within retry_pause: then it counts as served as
//   above, before its new connection is judged. One that comes back at once
//   is no editor, and would close the player's young connection in turn.
class ServerLobby : public LobbyMachine {
public:
    // States
    static constexpr int IDLE = 0;       // accepts joins, watches clients
    static constexpr int INTRODUCE = 1;  // the server tells the newcomer about itself
    static constexpr int RECEIVE = 2;    // the newcomer's name and players
    static constexpr int ANNOUNCE = 3;   // newcomer and earlier clients made known

    // The seed of the draw among equal places: the tests give their own,
    // so that a run repeats.
    ServerLobby(Network* network, const List<ObjectType>* avatar_types,
                int seed = unpredictable_seed());
    // A seed that nobody outside this process can know.
    static int unpredictable_seed();
    ~ServerLobby() override;  // closes the connections not yet admitted

    // Listens on the network's port: SDL_net, a socket set for 257 sockets
    // when the network has none, the listening socket; the local computer
    // becomes the server with id 0 and its players take ids 0, 1, 2...
    // False when a call fails (what was opened stays for the closing).
    bool start();

    bool step() override;
    bool is_waiting() const override { return state == RECEIVE; }
    // A newcomer could not join the socket set: the dialog must end.
    bool is_set_full() const { return set_full; }

    int newcomer = -1;         // index in the computer list of the client introduced
    int max_clients = 256;     // joins beyond it are refused
    // Joined computers of one address (the newcomer counted); a join beyond
    // it is refused as one beyond max_clients is, so that one address
    // cannot take every place.
    int max_clients_per_address = 8;
    int pending_limit = 16;    // connections waiting to be admitted
    int max_pending_per_address = 4;  // of those, from one address
    // Messages a step takes from one connection.
    static constexpr int max_messages_per_step = 16;
    // A newcomer brings at most this many players, and has this many
    // milliseconds from its admission to the end of its introduction: what
    // an editor needs for a few round trips and the server's players and its
    // own (a message a dialog cycle), so that a stranger's hold is short.
    int max_players = 64;
    Uint32 introduction_limit = 2000;
    // Milliseconds an honest introduction takes at most: places that differ
    // by less count as equal.
    Uint32 short_introduction = 1000;
    // Milliseconds of each introduction that do not count against its
    // address: what an editor's honest one needs, a few steps of its dialog.
    Uint32 honest_introduction = 500;
    // Milliseconds an editor's join may take after its connect: a dialog step or two, and room.
    Uint32 prompt_join = 250;
    // Milliseconds at least between a close and an editor's next try: its
    // user reads the box that says so first.
    Uint32 retry_pause = 1000;
    // Milliseconds a join may wait for its turn after its allowance.
    Uint32 waiting_limit = 20000;
    // How long, and for how many addresses, their introductions' time is
    // remembered.
    Uint32 served_memory = 30 * 60 * 1000;
    std::size_t served_records = 4096;

private:
    // A connection accepted but not admitted: it has the allowance from its
    // accept on to send a whole join request, and nothing else, and waits
    // for its turn at most waiting_limit beyond that allowance.
    struct Pending {
        SocketPtr socket;  // in pending_set
        MessageReceiver receiver;
        Uint32 since;       // ui_ticks of the accept
        Uint32 host;        // the peer's address
        bool asked = false;  // its join request came
        Uint32 asked_at = 0;  // ui_ticks when it came
        std::uint64_t draws_before = 0;  // draws before it came
    };
    // What the introductions of one address have used. Kept while the
    // address has a connection waiting or introduced, and served_memory
    // after that.
    struct Served {
        std::uint64_t time = 0;  // ms of its introductions, each beyond honest_introduction
        bool held = false;       // its last introduction was dropped at the limit
        Uint32 seen = 0;         // ui_ticks when it last had a join waiting or introduced
        std::list<Uint32>::iterator in_sight{};  // its place in by_sight
    };

    bool idle();
    void watch_clients();
    // Reads a joined client's messages between sessions; false when it
    // must go.
    bool keeps_to_the_lobby(Computer* client);
    void accept_connections();
    void accept(SocketPtr connection);  // into the waiting ones
    // Reads and ages the pending connections and, with may_admit, admits
    // the join of the smallest place in the queue; false when the socket
    // set refused the newcomer.
    bool serve_pending(bool may_admit);
    // Reads the waiting connections' joins that came, and closes those past
    // their allowance or their waiting limit, or whose first message is no
    // join.
    void read_pending();
    // Per pending connection, its place in the queue (above).
    std::vector<std::uint64_t> queue_places() const;
    // The connection a full waiting list closes: of the last one, accepted
    // just now, and the others; pending.size() - 1 for the last one.
    std::size_t room_victim() const;
    // Charges the address of the connection the full list closes, at now.
    void account_for_close(const Pending& closed, Uint32 now);
    // Forgets the closes at no cost that are retry_pause old at now.
    void forget_clean_closes(Uint32 now);
    void forget_oldest_clean_close();
    // It has not asked within prompt_join of its accept.
    bool is_silent(const Pending& connection, Uint32 now) const;
    // The newcomer's introduction is over: its time goes to its address.
    // held: dropped at the introduction limit.
    void end_introduction(bool held);
    // Notes which addresses have joins waiting, and forgets those that had
    // none for served_memory.
    void refresh_served();
    // The record of an address, made when missing, seen at now (ui_ticks);
    // the one unseen longest makes room when served_records are kept.
    Served& served_record(Uint32 host, Uint32 now);
    void see(Served& record, Uint32 now);  // last in by_sight
    void forget(std::map<Uint32, Served>::iterator record);
    int clients_from(Uint32 host) const;
    bool admit(std::size_t index);  // of a pending connection whose join request came
    void close_pending(std::size_t index);
    bool introduce();
    bool receive();
    // One message of the newcomer's introduction; false drops it.
    bool take_introduction(Computer* client);
    bool announce();

    Computer* newcomer_computer() const;
    // Removes a client: from the list and the socket set; with tell_others
    // the remaining clients hear that it left.
    void drop(Computer* computer, bool tell_others);
    void drop_newcomer(bool tell_others);
    // The smallest player id that no player carries and that is not granted
    // to the newcomer already.
    int grantable_player_id() const;

    // The set before the connections in it, so that it goes after them.
    SocketSetPtr pending_set;     // pending_limit sockets
    std::vector<Pending> pending;  // in accept order
    bool set_full = false;
    std::vector<int> granted;        // player ids granted to the newcomer and not used yet
    int newcomer_players = 0;        // ids granted to the newcomer
    Uint32 admitted_at = 0;          // ui_ticks of the newcomer's admission
    bool introducing = false;        // a newcomer was admitted and its time not yet counted
    Uint32 introduced_host = 0;      // that newcomer's address
    std::map<Uint32, Served> served;  // by address, at most served_records
    // The addresses of served in order of their last sight, the one unseen
    // longest first: forgetting it costs the same however many are kept.
    std::list<Uint32> by_sight;
    // Addresses whose connection the full list closed at no cost less than
    // retry_pause before, with the ui_ticks of that close; apart from served,
    // so that a flood of them neither fills nor flushes its records. At most
    // served_records, the oldest dropped first.
    std::map<Uint32, Uint32> clean_closes;
    std::deque<std::pair<Uint32, Uint32>> clean_close_order;  // ticks, address; oldest first
    RandomGenerator order;            // draws among equal places
    std::uint64_t draws = 0;          // joins drawn so far
};

}  // namespace qrv2
