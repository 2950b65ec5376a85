// The bytes that editors playing together exchange over TCP: message headers,
// name fields, player blocks and the per-cycle input payload, as pure
// encoders and decoders over byte buffers, and whole-message sending and
// gathering on SDL_net connections. Everything on the wire is big-endian.
#pragma once

#include "runtime/InputState.h"

#include <SDL/SDL_net.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {

enum MessageType : std::uint16_t {
    MSG_JOIN_REQUEST = 0,
    MSG_COMPUTER_LEFT = 1,
    MSG_JOIN_ACCEPTED = 2,
    MSG_JOIN_REFUSED = 3,
    MSG_COMPUTER_NAME = 10,
    MSG_PLAYER_ID_REQUEST = 11,
    MSG_PLAYER_ID_GRANTED = 12,
    MSG_PLAYER_DATA = 13,
    MSG_COMPUTER_DATA_END = 14,
    MSG_SERVER_INTRO = 15,
    MSG_SESSION_START = 16,
    MSG_SESSION_JOIN = 17,
    MSG_SESSION_WELCOME = 18,
    // Follows the MSG_PLAYER_DATA of a player that has an interface, so
    // that every computer runs every player's interface; a player without
    // one sends nothing more.
    MSG_PLAYER_INTERFACE = 19,
    MSG_CYCLE_INPUT = 20,
    // Server to the clients of a session: a computer (the argument) left
    // it, and why, as an 80-byte text that every computer shows. The
    // computer dropped hears it too, before its connection closes.
    MSG_SESSION_LEFT = 21,
    MSG_SESSION_END = 26,
    // A computer that takes part but sends no input says why, about once
    // a second, so that the others wait for it (argument: a HoldReason).
    MSG_HOLD = 27,
};

// Why a computer holds the session back.
enum HoldReason : std::uint16_t {
    HOLD_PAUSED = 0,       // its user paused the game
    HOLD_NOT_STARTED = 1,  // its user has not started the session yet
};
// Milliseconds between two MSG_HOLD of a computer that holds the session.
constexpr std::uint32_t hold_interval = 1000;

constexpr std::size_t message_header_size = 4;
constexpr std::size_t name_field_size = 80;
constexpr std::size_t player_block_size = 262;
constexpr std::size_t join_request_size = 8;
constexpr std::size_t player_interface_size = 2 + 80;  // player id, interface name
constexpr std::size_t max_message_size = 2048;  // header included, for input messages
constexpr std::size_t max_input_payload = max_message_size - message_header_size;  // 2044
constexpr std::size_t input_payload_head = 4;  // computer id and cycle
// Only the keyboard travels: key codes 0 to 322.
constexpr int network_key_count = InputState::first_joystick_key;

struct MessageHeader {
    std::uint16_t type = 0;
    std::uint16_t argument = 0;  // meaning by type
};

// Headers
void encode_header(const MessageHeader& header, std::uint8_t out[message_header_size]);
MessageHeader decode_header(const std::uint8_t in[message_header_size]);
// Payload bytes that follow a header: fixed by the type, the argument for
// MSG_CYCLE_INPUT, 0 for types without payload and unknown ones; -1 when an
// input's argument exceeds max_input_payload.
int payload_size(const MessageHeader& header);

// Name fields: at most 79 characters of text, zero-filled after it. Reading
// stops at the first zero byte or after 79 characters, so out always ends
// in a terminator.
void write_name_field(const char* text, std::uint8_t out[name_field_size]);
void read_name_field(const std::uint8_t in[name_field_size], char out[name_field_size]);
// A text a peer sent for this computer to show (who left and why): read
// as a name field, made printable (printable_text).
std::string read_notice_field(const std::uint8_t in[name_field_size]);

// The player block of MSG_PLAYER_DATA, field by field as it travels.
struct PlayerBlock {
    std::uint16_t id = 0;
    char name[name_field_size] = {};
    char avatar[name_field_size] = {};  // name of the avatar object type
    std::uint16_t keys[8] = {};         // KeySlot order
    char map[name_field_size] = {};     // name of the start map
    std::uint16_t column = 0;           // start room's grid position on that map
    std::uint16_t row = 0;
};
void encode_player_block(const PlayerBlock& block, std::uint8_t out[player_block_size]);
PlayerBlock decode_player_block(const std::uint8_t in[player_block_size]);

// MSG_PLAYER_INTERFACE's payload: the player's id and its interface's name
// (argument: the owning computer's id).
void encode_player_interface(std::uint16_t player_id, const char* name,
                             std::uint8_t out[player_interface_size]);
void decode_player_interface(const std::uint8_t in[player_interface_size], std::uint16_t* player_id,
                             char name[name_field_size]);

// MSG_JOIN_REQUEST's payload: the game's identity words, low one first.
void encode_join_request(std::uint32_t id_low, std::uint32_t id_high,
                         std::uint8_t out[join_request_size]);
void decode_join_request(const std::uint8_t in[join_request_size], std::uint32_t* id_low,
                         std::uint32_t* id_high);

// Input payload entries
enum InputEntryTag : std::uint8_t {
    ENTRY_PRESSED = 0,   // the key went down
    ENTRY_RELEASED = 1,  // the key changed otherwise (now up)
    ENTRY_EVENT = 2,     // one key-down event
};
struct InputEntry {
    std::uint8_t tag = ENTRY_PRESSED;
    std::uint16_t key = 0;  // pressed and released: below network_key_count
    InputEvent event;       // event entries
};
struct InputPayload {
    std::uint16_t computer_id = 0;
    std::uint16_t cycle = 0;  // 0 to 255 as sent; not checked
    std::vector<InputEntry> entries;
};

// Encodes a record as an input payload: a key entry for every keyboard key
// whose current and previous bytes differ, ascending, then as many of the
// record's events, oldest first, as keep the payload within
// max_input_payload (the key entries always fit). Returns the number of
// events written; out is replaced.
int encode_input_payload(std::uint16_t computer_id, std::uint16_t cycle, const InputState& record,
                         std::vector<std::uint8_t>* out);
// Decodes a received payload. False, with a reason in *error, for one
// shorter than 4 bytes or longer than max_input_payload, an entry cut short
// or a key code of network_key_count or more; unknown tags are skipped as
// one byte. The computer id is the caller's to check.
bool decode_input_payload(const std::uint8_t* data, std::size_t size, InputPayload* out,
                          std::string* error);
// A record as network play keeps them: no joysticks, and no devices behind
// it (it is filled from samples and messages, never polled).
std::unique_ptr<InputState> network_record();

// Applies decoded entries to a record: pressed and released set and clear the
// key's current byte, events are appended.
void apply_input_entries(const InputPayload& payload, InputState* record);

// Sending without waiting: the header and payload as one write that must
// be taken whole at once. False when the connection breaks, there is none,
// or it would take only part (a connection used so must not be used
// through a MessageSender as well).
bool send_message(TCPsocket socket, const MessageHeader& header, const std::uint8_t* payload = nullptr,
                  std::size_t size = 0);

// Several messages as one write: append_message adds one to out, send_bytes
// sends them all as send_message does.
void append_message(std::vector<std::uint8_t>* out, const MessageHeader& header,
                    const std::uint8_t* payload = nullptr, std::size_t size = 0);
bool send_bytes(TCPsocket socket, const std::vector<std::uint8_t>& bytes);

// What one connection has still to write: one per connection beside its
// MessageReceiver, so that no send ever waits for a peer that does not
// read. What the connection does not take now stays queued, in order, and
// goes on in later calls; a peer that lets the queue grow past queue_limit
// bytes, or keeps any of it waiting for drain_limit milliseconds (clock
// seam), has failed, as one whose connection broke.
class MessageSender {
public:
    static constexpr std::size_t queue_limit = 256 * 1024;
    static constexpr std::uint32_t drain_limit = 5000;

    // Queues the message (or bytes) and writes what the connection takes.
    // False once the connection failed (see above); error() says how.
    bool send_message(TCPsocket socket, const MessageHeader& header,
                      const std::uint8_t* payload = nullptr, std::size_t size = 0);
    bool send_bytes(TCPsocket socket, const std::vector<std::uint8_t>& bytes);
    // Writes what the connection takes of the queue; the same answer.
    bool flush(TCPsocket socket);

    std::size_t queued() const { return queue.size() - written; }
    bool has_failed() const { return !reason.empty(); }
    const std::string& error() const { return reason; }

private:
    std::vector<std::uint8_t> queue;  // bytes not yet written from written on
    std::size_t written = 0;          // bytes of the queue's front already written
    bool waiting = false;             // a write left part of the queue
    std::uint32_t waiting_since = 0;  // clock of the first such write
    std::string reason;               // empty until the connection failed
};

// Whether socket, one of set's, has bytes to read (or was closed) within
// wait milliseconds: a read of it then returns without waiting for the
// peer. False without a set or a socket.
bool socket_ready(SDLNet_SocketSet set, TCPsocket socket, int wait);

// Gathers whole messages from a byte stream that may deliver them in
// pieces: one per connection, shared by the lobby and the session, so that
// no byte read ahead is lost between them. Holds at most one unfinished
// message and one read's worth of bytes.
class MessageReceiver {
public:
    enum Status {
        INCOMPLETE,  // more bytes needed
        COMPLETE,    // header() and payload() hold a whole message
        BROKEN,      // the connection closed or failed
        MALFORMED,   // a header that announces an impossible payload
    };

    // Bytes still missing from the current message; never 0 before COMPLETE.
    std::size_t wanted() const;
    // Takes size <= wanted() bytes. After COMPLETE the next call starts a new
    // message.
    Status take(const std::uint8_t* data, std::size_t size);
    // The next message: a whole one already buffered is handed out without
    // reading; otherwise one read of what the ready socket holds (up to a
    // buffer's worth). A read of nothing means the peer closed.
    Status receive(TCPsocket socket);
    // A whole message (or a malformed header) waits in the buffer: the
    // next receive answers without reading, whether the socket is ready or
    // not.
    bool has_message() const;
    // The last read took as much as one read takes: more may wait on the
    // socket, which is asked (socket_ready) before it is read again, since
    // a read of a socket with nothing waiting waits for the peer. After a
    // shorter read a reader need not poll again at once.
    bool read_was_full() const { return full_read; }

    const MessageHeader& header() const { return current; }
    const std::vector<std::uint8_t>& payload() const { return body; }
    const std::string& error() const { return reason; }

private:
    // Hands out the message at the front of the buffer when it is whole.
    Status next();
    void compact();  // drops the bytes handed out

    std::vector<std::uint8_t> buffer;  // bytes received and not yet handed out
    std::size_t handed = 0;            // bytes of the buffer's front handed out last
    bool full_read = false;            // the last read filled its whole size
    MessageHeader current;
    std::vector<std::uint8_t> body;    // payload of the message handed out last
    std::string reason;                // why the last status was BROKEN or MALFORMED
};

}  // namespace qrv2
