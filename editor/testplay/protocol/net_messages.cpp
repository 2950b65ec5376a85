/*
 * Encodes and decodes the wire format byte by byte and moves whole messages over TCP. The
 * fixed-size encoders write set offsets with big-endian 16- and 32-bit helpers. The input payload
 * is variable: a 4-byte head followed by tagged entries. MessageSender keeps a per-connection
 * queue that flush writes as far as the socket takes it, and it fails a peer that lets the queue
 * grow too large or sit too long. MessageReceiver keeps a buffer whose front, up to handed, was
 * already given out; compact drops that front just before new bytes arrive, and next hands out a
 * message once payload_size shows it is whole.
 */
#include "editor/testplay/protocol/net_messages.h"

#include "editor/testplay/protocol/socket_io.h"
#include "foundation/clock.h"
#include "foundation/text.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace qrv2 {

namespace {

// A key entry is the tag byte plus a 16-bit key code. An event entry is the tag plus four 16-bit
// fields: scancode, sym, mod and unicode.
constexpr std::size_t key_entry_size = 3;
constexpr std::size_t event_entry_size = 9;

// High byte first: 0x1234 goes out as 0x12, 0x34.
void put16(std::uint8_t* out, std::uint16_t value)
{
    out[0] = static_cast<std::uint8_t>(value >> 8);
    out[1] = static_cast<std::uint8_t>(value);
}

std::uint16_t get16(const std::uint8_t* in)
{
    return static_cast<std::uint16_t>(in[0] << 8 | in[1]);
}

// High half first, so 0x00010002 goes out as 00 01 00 02.
void put32(std::uint8_t* out, std::uint32_t value)
{
    put16(out, static_cast<std::uint16_t>(value >> 16));
    put16(out + 2, static_cast<std::uint16_t>(value));
}

std::uint32_t get32(const std::uint8_t* in)
{
    return static_cast<std::uint32_t>(get16(in)) << 16 | get16(in + 2);
}

void append16(std::vector<std::uint8_t>* out, std::uint16_t value)
{
    out->push_back(static_cast<std::uint8_t>(value >> 8));
    out->push_back(static_cast<std::uint8_t>(value));
}

}  // namespace

void encode_header(const MessageHeader& header, std::uint8_t out[message_header_size])
{
    put16(out, header.type);
    put16(out + 2, header.argument);
}

MessageHeader decode_header(const std::uint8_t in[message_header_size])
{
    MessageHeader header;
    header.type = get16(in);
    header.argument = get16(in + 2);
    return header;
}

int payload_size(const MessageHeader& header)
{
    switch (header.type) {
    case MSG_JOIN_REQUEST: return join_request_size;
    case MSG_COMPUTER_NAME:
    case MSG_SERVER_INTRO:
    case MSG_SESSION_LEFT: return name_field_size;
    case MSG_PLAYER_DATA: return player_block_size;
    case MSG_PLAYER_INTERFACE: return player_interface_size;
    case MSG_CYCLE_INPUT: return header.argument <= max_input_payload ? header.argument : -1;
    default: return 0;
    }
}

void write_name_field(const char* text, std::uint8_t out[name_field_size])
{
    // Zero-filling first and copying at most 79 bytes keeps byte 79 zero whatever the text's
    // length. A null text leaves the field all zeros.
    std::memset(out, 0, name_field_size);
    if (text) std::memcpy(out, text, strnlen(text, name_field_size - 1));
}

void read_name_field(const std::uint8_t in[name_field_size], char out[name_field_size])
{
    // strnlen scans at most 79 bytes, so a field without a zero byte is never read past its end.
    std::size_t length = strnlen(reinterpret_cast<const char*>(in), name_field_size - 1);
    std::memcpy(out, in, length);
    std::memset(out + length, 0, name_field_size - length);
}

std::string read_notice_field(const std::uint8_t in[name_field_size])
{
    char text[name_field_size];
    read_name_field(in, text);
    return printable_text(text);
}

void encode_player_block(const PlayerBlock& block, std::uint8_t out[player_block_size])
{
    // Offsets: id 0, name 2, avatar 82, the eight keys at 162 to 177, map 178, column 258, row
    // 260. 260 + 2 = 262 bytes, which is player_block_size.
    put16(out, block.id);
    write_name_field(block.name, out + 2);
    write_name_field(block.avatar, out + 82);
    for (int k = 0; k < 8; ++k) put16(out + 162 + 2 * k, block.keys[k]);
    write_name_field(block.map, out + 178);
    put16(out + 258, block.column);
    put16(out + 260, block.row);
}

PlayerBlock decode_player_block(const std::uint8_t in[player_block_size])
{
    PlayerBlock block;
    block.id = get16(in);
    read_name_field(in + 2, block.name);
    read_name_field(in + 82, block.avatar);
    for (int k = 0; k < 8; ++k) block.keys[k] = get16(in + 162 + 2 * k);
    read_name_field(in + 178, block.map);
    block.column = get16(in + 258);
    block.row = get16(in + 260);
    return block;
}

void encode_player_interface(std::uint16_t player_id, const char* name,
                             std::uint8_t out[player_interface_size])
{
    put16(out, player_id);
    write_name_field(name, out + 2);
}

void decode_player_interface(const std::uint8_t in[player_interface_size], std::uint16_t* player_id,
                             char name[name_field_size])
{
    *player_id = get16(in);
    read_name_field(in + 2, name);
}

void encode_join_request(std::uint32_t id_low, std::uint32_t id_high,
                         std::uint8_t out[join_request_size])
{
    put32(out, id_low);
    put32(out + 4, id_high);
}

void decode_join_request(const std::uint8_t in[join_request_size], std::uint32_t* id_low,
                         std::uint32_t* id_high)
{
    *id_low = get32(in);
    *id_high = get32(in + 4);
}

int encode_input_payload(std::uint16_t computer_id, std::uint16_t cycle, const InputState& record,
                         std::vector<std::uint8_t>* out)
{
    out->clear();
    append16(out, computer_id);
    append16(out, cycle);
    // Only keys whose state changed since the previous cycle are sent. A key held down across two
    // cycles sends nothing the second time.
    for (int k = 0; k < network_key_count; ++k) {
        if (record.is_down(k) == record.was_down(k)) continue;
        out->push_back(record.is_down(k) ? ENTRY_PRESSED : ENTRY_RELEASED);
        append16(out, static_cast<std::uint16_t>(k));
    }
    // 4 + 323 * 3 bytes of keys at the most: the key entries always fit.
    assert(out->size() <= max_input_payload);
    // The loop stops at the first event that would pass 2044 bytes, and the rest are not sent.
    // With no key entries that allows 226 events: 4 + 226 * 9 = 2038, and a 227th would make 2047.
    // The returned count tells the caller how many went.
    int written = 0;
    List<InputEvent> walk(record.events);
    InputEvent* event;
    while (walk.next_item(&event) && out->size() + event_entry_size <= max_input_payload) {
        out->push_back(ENTRY_EVENT);
        append16(out, event->scancode);
        append16(out, static_cast<std::uint16_t>(event->sym));
        append16(out, static_cast<std::uint16_t>(event->mod));
        append16(out, event->unicode);
        ++written;
    }
    return written;
}

bool decode_input_payload(const std::uint8_t* data, std::size_t size, InputPayload* out,
                          std::string* error)
{
    out->entries.clear();
    if (size < input_payload_head) {
        *error = "input payload shorter than 4 bytes";
        return false;
    }
    if (size > max_input_payload) {
        *error = "input payload longer than 2044 bytes";
        return false;
    }
    out->computer_id = get16(data);
    out->cycle = get16(data + 2);
    // at < size holds on each pass, so size - at below cannot wrap.
    std::size_t at = input_payload_head;
    while (at < size) {
        std::uint8_t tag = data[at];
        // The tag alone fixes the entry's length. For example, bytes 00 00 05 after the head
        // decode as key 5 pressed.
        std::size_t needed = tag == ENTRY_EVENT ? event_entry_size
                             : tag == ENTRY_PRESSED || tag == ENTRY_RELEASED ? key_entry_size
                                                                             : 1;
        if (size - at < needed) {
            *error = "input entry cut short";
            return false;
        }
        const std::uint8_t* fields = data + at + 1;
        at += needed;
        InputEntry entry;
        entry.tag = tag;
        if (tag == ENTRY_EVENT) {
            // The scancode travels in 16 bits, but only its low byte is kept.
            entry.event.scancode = static_cast<std::uint8_t>(get16(fields));
            entry.event.sym = get16(fields + 2);
            entry.event.mod = get16(fields + 4);
            entry.event.unicode = get16(fields + 6);
        } else if (tag == ENTRY_PRESSED || tag == ENTRY_RELEASED) {
            entry.key = get16(fields);
            if (entry.key >= network_key_count) {
                *error = "key code " + std::to_string(entry.key) + " outside the keyboard";
                return false;
            }
        } else {
            // at has already moved one byte past the unknown tag.
            continue;  // unknown tags are one byte
        }
        out->entries.push_back(entry);
    }
    return true;
}

std::unique_ptr<InputState> network_record()
{
    return std::make_unique<InputState>(quiet_input_devices());
}

void apply_input_entries(const InputPayload& payload, InputState* record)
{
    // Entries apply in payload order. Key entries pass the key's previous byte back as it stands,
    // so only its current byte changes.
    for (const InputEntry& entry : payload.entries) {
        if (entry.tag == ENTRY_EVENT)
            record->events.append(new InputEvent(entry.event));
        else
            record->set_key(entry.key, entry.tag == ENTRY_PRESSED, record->previous(entry.key));
    }
}

void append_message(std::vector<std::uint8_t>* out, const MessageHeader& header,
                    const std::uint8_t* payload, std::size_t size)
{
    // The header is encoded in place after the existing bytes. A zero size never touches payload,
    // so a null payload is accepted.
    std::size_t at = out->size();
    out->resize(at + message_header_size);
    encode_header(header, out->data() + at);
    if (size) out->insert(out->end(), payload, payload + size);
}

bool send_bytes(TCPsocket socket, const std::vector<std::uint8_t>& bytes)
{
    // A negative result and a partial write both fail the comparison, so only a write taken whole
    // returns true.
    return write_now(socket, bytes.data(), bytes.size()) == static_cast<long>(bytes.size());
}

bool send_message(TCPsocket socket, const MessageHeader& header, const std::uint8_t* payload,
                  std::size_t size)
{
    std::vector<std::uint8_t> bytes;
    append_message(&bytes, header, payload, size);
    return send_bytes(socket, bytes);
}

bool MessageSender::send_message(TCPsocket socket, const MessageHeader& header,
                                 const std::uint8_t* payload, std::size_t size)
{
    // New bytes go behind whatever is still queued, so messages keep their order while the peer is
    // slow.
    if (has_failed()) return false;
    append_message(&queue, header, payload, size);
    return flush(socket);
}

bool MessageSender::send_bytes(TCPsocket socket, const std::vector<std::uint8_t>& bytes)
{
    if (has_failed()) return false;
    queue.insert(queue.end(), bytes.begin(), bytes.end());
    return flush(socket);
}

bool MessageSender::flush(TCPsocket socket)
{
    if (has_failed()) return false;
    if (queued() == 0) return true;
    long n = write_now(socket, queue.data() + written, queued());
    // A negative count means the connection broke; the failure is permanent for this sender.
    if (n < 0) {
        reason = "connection closed";
        return false;
    }
    written += static_cast<std::size_t>(n);
    // A drained queue resets the wait, so the drain clock measures only one unbroken stall.
    if (queued() == 0) {
        queue.clear();
        written = 0;
        waiting = false;
        return true;
    }
    // The front moves only once it is a good part of the queue.
    if (written >= 4096 && written * 2 >= queue.size()) {
        // For example, with 10000 bytes queued, 6000 written are dropped from the front. 3000
        // written would stay, as would any count under 4096.
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(written));
        written = 0;
    }
    // The clock is read only while something waits.
    std::uint32_t now = ui_ticks();
    // waiting_since is the time of the first partial write of this stall; later partial writes
    // keep it.
    if (!waiting) {
        waiting = true;
        waiting_since = now;
    }
    // More than 262144 unwritten bytes fail the peer. The time check subtracts as unsigned and
    // compares as signed, so it still works when the tick counter wraps; a stall over 5000 ms
    // fails.
    if (queued() > queue_limit)
        reason = "more than " + std::to_string(queue_limit / 1024) + " KiB waiting to be read";
    else if (static_cast<std::int32_t>(now - waiting_since) > static_cast<std::int32_t>(drain_limit))
        reason = "left what was sent unread for " + std::to_string(drain_limit / 1000) + " s";
    // A reason set here makes this call and every later call on this sender return false.
    return !has_failed();
}

namespace {

constexpr std::size_t read_size = 4096;  // one read takes at most this much

}  // namespace

std::size_t MessageReceiver::wanted() const
{
    std::size_t held = buffer.size() - handed;
    // held counts only bytes not yet handed out. For example, one header byte held wants 3 more.
    if (held < message_header_size) return message_header_size - held;
    int expected = payload_size(decode_header(buffer.data() + handed));
    std::size_t whole = message_header_size + static_cast<std::size_t>(expected < 0 ? 0 : expected);
    // Once the whole message is held it answers the header size, so it never returns 0. A
    // malformed header counts as size 0 here.
    return whole > held ? whole - held : message_header_size;
}

bool MessageReceiver::has_message() const
{
    std::size_t held = buffer.size() - handed;
    if (held < message_header_size) return false;
    int expected = payload_size(decode_header(buffer.data() + handed));
    // A malformed header counts as a message, so next reports it instead of waiting for bytes that
    // cannot complete it.
    return expected < 0 || held >= message_header_size + static_cast<std::size_t>(expected);
}

MessageReceiver::Status MessageReceiver::next()
{
    if (!has_message()) return INCOMPLETE;
    const std::uint8_t* at = buffer.data() + handed;
    current = decode_header(at);
    int expected = payload_size(current);
    if (expected < 0) {
        reason = "input message of " + std::to_string(current.argument) +
                 " payload bytes, more than 2044";
        // Every buffered byte is dropped, so nothing after the bad header is parsed as a message.
        buffer.clear();
        handed = 0;
        return MALFORMED;
    }
    // The payload is copied into body. Its bytes stay in the buffer until the next compact.
    body.assign(at + message_header_size, at + message_header_size + expected);
    handed += message_header_size + static_cast<std::size_t>(expected);
    return COMPLETE;
}

void MessageReceiver::compact()
{
    // What was handed out leaves the buffer only before a read, so that the
    // buffer moves once per read rather than once per message.
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(handed));
    handed = 0;
}

MessageReceiver::Status MessageReceiver::take(const std::uint8_t* data, std::size_t size)
{
    assert(size <= wanted());
    // The handed-out front goes first, so the buffer then holds only the unfinished message plus
    // this append.
    compact();
    buffer.insert(buffer.end(), data, data + size);
    return next();
}

bool socket_ready(SDLNet_SocketSet set, TCPsocket socket, int wait)
{
    // CheckSockets waits up to wait ms for any socket of the set to be ready. SocketReady then
    // tells whether this socket was among them.
    return set && socket && SDLNet_CheckSockets(set, static_cast<Uint32>(wait)) > 0 &&
           SDLNet_SocketReady(socket);
}

MessageReceiver::Status MessageReceiver::receive(TCPsocket socket)
{
    // A whole buffered message is answered without reading, since a read with nothing waiting
    // waits for the peer.
    if (has_message()) return next();
    compact();
    std::size_t held = buffer.size();
    // The buffer grows by a full read before SDLNet_TCP_Recv and is cut back to what arrived, so a
    // failed read adds no bytes.
    buffer.resize(held + read_size);
    int n = SDLNet_TCP_Recv(socket, buffer.data() + held, static_cast<int>(read_size));
    buffer.resize(held + static_cast<std::size_t>(n > 0 ? n : 0));
    // A read of exactly 4096 bytes means more may still wait on the socket.
    full_read = n == static_cast<int>(read_size);
    if (n <= 0) {
        reason = "connection closed";
        return BROKEN;
    }
    return next();
}

}  // namespace qrv2
