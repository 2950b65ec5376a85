/*
 * Tests the wire format of the network protocol and the socket helpers that carry it. Each message
 * is a 4-byte header holding a big-endian type and argument; payload_size fixes the payload length
 * from that header. The payloads covered are fixed name fields, player blocks, player interfaces,
 * join requests and cycle input. Golden byte arrays check the encoders, and the decoders are shown
 * refusing hostile payloads. MessageReceiver is fed bytes one at a time, MessageSender is tried
 * against a peer that does not read, and the loopback is checked while a timer interrupts its
 * connects.
 */
#include "editor/testplay/protocol/net_messages.h"
#include "editor/testplay/protocol/socket_io.h"
#include "foundation/clock.h"
#include "tests/editor/testplay/protocol/loopback.h"
#include "tests/support/HeldKeys.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <csignal>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A record over held keys with nothing held, the blank base that the input payload encoders
// compare against.
std::unique_ptr<InputState> keyboard_record()
{
    return std::make_unique<InputState>(std::make_unique<test::HeldKeys>());
}

// Each 16-bit half is written big-endian, so an argument of 256 becomes the bytes 1, 0 and 513
// becomes 2, 1.
Bytes header_bytes(std::uint16_t type, std::uint16_t argument)
{
    std::uint8_t out[message_header_size];
    encode_header({type, argument}, out);
    return Bytes(out, out + message_header_size);
}

TEST(NetMessages, headers_of_every_type_encode_big_endian_and_fix_their_payload)
{
    struct Case {
        const char* name;
        MessageType type;
        std::uint16_t argument;
        Bytes bytes;
        int payload;
    };
    // For a cycle input the argument is the payload length itself, up to 2044. Fixed layouts have
    // fixed lengths: 80 for a name field, 262 for a player block, and 82 for a player interface,
    // which is a 2-byte id plus a name field.
    const Case cases[] = {
        {"join request", MSG_JOIN_REQUEST, 0, {0, 0, 0, 0}, 8},
        {"computer left", MSG_COMPUTER_LEFT, 3, {0, 1, 0, 3}, 0},
        {"join accepted", MSG_JOIN_ACCEPTED, 256, {0, 2, 1, 0}, 0},
        {"join refused", MSG_JOIN_REFUSED, 0, {0, 3, 0, 0}, 0},
        {"computer name", MSG_COMPUTER_NAME, 2, {0, 10, 0, 2}, 80},
        {"player id request", MSG_PLAYER_ID_REQUEST, 0, {0, 11, 0, 0}, 0},
        {"player id granted", MSG_PLAYER_ID_GRANTED, 513, {0, 12, 2, 1}, 0},
        {"player data", MSG_PLAYER_DATA, 1, {0, 13, 0, 1}, 262},
        {"computer data end", MSG_COMPUTER_DATA_END, 1, {0, 14, 0, 1}, 0},
        {"server intro", MSG_SERVER_INTRO, 0, {0, 15, 0, 0}, 80},
        {"session start", MSG_SESSION_START, 0, {0, 16, 0, 0}, 0},
        {"session join", MSG_SESSION_JOIN, 0, {0, 17, 0, 0}, 0},
        {"session welcome", MSG_SESSION_WELCOME, 255, {0, 18, 0, 255}, 0},
        {"player interface", MSG_PLAYER_INTERFACE, 2, {0, 19, 0, 2}, 82},
        {"cycle input", MSG_CYCLE_INPUT, 2044, {0, 20, 0x07, 0xfc}, 2044},
        {"session left", MSG_SESSION_LEFT, 3, {0, 21, 0, 3}, 80},
        {"session end", MSG_SESSION_END, 0, {0, 26, 0, 0}, 0},
        {"hold", MSG_HOLD, HOLD_NOT_STARTED, {0, 27, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(header_bytes(c.type, c.argument), c.bytes);
        MessageHeader header = decode_header(c.bytes.data());
        EXPECT_EQ(header.type, c.type);
        EXPECT_EQ(header.argument, c.argument);
        EXPECT_EQ(payload_size(header), c.payload);
    }
    EXPECT_EQ(payload_size({MSG_CYCLE_INPUT, 2045}), -1);
    EXPECT_EQ(payload_size({MSG_CYCLE_INPUT, 3000}), -1);
    EXPECT_EQ(payload_size({7, 100}), 0) << "an unknown type is a bare header";
}

TEST(NetMessages, name_fields_hold_79_characters_and_read_back_terminated)
{
    std::uint8_t field[name_field_size];
    char text[name_field_size];
    std::string long_name(100, 'x');
    // A name of 100 characters is cut to 79, so byte 79 is always left as the terminator.
    write_name_field(long_name.c_str(), field);
    EXPECT_EQ(field[78], 'x');
    EXPECT_EQ(field[79], 0);
    read_name_field(field, text);
    EXPECT_EQ(std::string(text), std::string(79, 'x'));

    write_name_field("Ann", field);
    EXPECT_EQ(std::memcmp(field, "Ann\0\0", 5), 0);
    EXPECT_EQ(field[79], 0);

    // A peer's field without any terminator still reads as 79 characters.
    std::memset(field, 'y', sizeof field);
    // read_name_field stops after 79 bytes and terminates `text` itself, so a full field of 'y'
    // still yields a proper 79-character string.
    read_name_field(field, text);
    EXPECT_EQ(std::string(text), std::string(79, 'y'));
}

// Who left and why, as a peer wrote it: shown up to its terminator or 79
// characters, with what a font cannot show as a plain character made '?'.
TEST(NetMessages, a_notice_reads_as_printable_text_of_at_most_79_characters)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> field;  // padded with zeros to 80 bytes
        std::string expected;
    };
    // Tab, newline, ESC and DEL each become '?', as does every byte from 0x80 up, while '~' passes
    // through as printable.
    const Case cases[] = {
        {"plain", {'g', 'o', 'n', 'e', ' ', '~'}, "gone ~"},
        {"control bytes", {'a', '\n', 'b', '\t', 'c', 0x1b, 0x7f, 'd'}, "a?b?c??d"},
        {"bytes above 127", {0xba, 'x', 0xff, 0x80}, "?x??"},
        {"unterminated", std::vector<std::uint8_t>(name_field_size, 'w'), std::string(79, 'w')},
        {"unterminated control bytes", std::vector<std::uint8_t>(name_field_size, 0x01),
         std::string(79, '?')},
        {"empty", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On the heap at its exact size, so that a read past it is caught.
        std::vector<std::uint8_t> field = c.field;
        field.resize(name_field_size, 0);
        field.shrink_to_fit();
        // read_notice_field returns a std::string, so the 79-character cap is checked on its
        // length directly.
        EXPECT_EQ(read_notice_field(field.data()), c.expected);
    }
}

TEST(NetMessages, a_player_block_is_262_bytes_in_table_order_and_reads_back)
{
    // Field offsets asserted below: id 0–1, name 2–81, avatar 82–161, eight 2-byte keys 162–177,
    // map 178–257, column 258–259, row 260–261, for 262 bytes in all.
    PlayerBlock block;
    block.id = 0x0102;
    std::strcpy(block.name, "player 1");
    std::strcpy(block.avatar, "hero");
    const std::uint16_t keys[8] = {276, 275, 273, 274, 32, 109, 0, 0};
    std::memcpy(block.keys, keys, sizeof keys);
    std::strcpy(block.map, "world");
    block.column = 3;
    block.row = 0xfffe;  // a room off the grid travels as unsigned

    Bytes bytes = header_bytes(MSG_PLAYER_DATA, 4);
    bytes.resize(message_header_size + player_block_size);
    encode_player_block(block, bytes.data() + message_header_size);
    ASSERT_EQ(bytes.size(), 266u);
    const std::uint8_t* b = bytes.data() + message_header_size;
    // The id 0x0102 is written big-endian, as 0x01 then 0x02.
    EXPECT_EQ(b[0], 0x01);
    EXPECT_EQ(b[1], 0x02);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 2)), "player 1");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 82)), "hero");
    EXPECT_EQ(b[162], 0x01) << "left arrow 276";
    EXPECT_EQ(b[163], 0x14);
    // Space is the fifth key, so it sits at 162 + 4 × 2 = 170 and 171.
    EXPECT_EQ(b[170], 0x00);
    EXPECT_EQ(b[171], 32);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 178)), "world");
    EXPECT_EQ(b[258], 0);
    EXPECT_EQ(b[259], 3);
    EXPECT_EQ(b[260], 0xff);
    EXPECT_EQ(b[261], 0xfe);

    PlayerBlock back = decode_player_block(b);
    EXPECT_EQ(back.id, block.id);
    EXPECT_STREQ(back.name, block.name);
    EXPECT_STREQ(back.avatar, block.avatar);
    EXPECT_STREQ(back.map, block.map);
    EXPECT_EQ(std::memcmp(back.keys, keys, sizeof keys), 0);
    EXPECT_EQ(back.column, 3);
    EXPECT_EQ(back.row, 0xfffe);
}

TEST(NetMessages, a_player_interface_is_the_player_id_then_the_name_field)
{
    std::uint8_t bytes[player_interface_size];
    // The id takes two big-endian bytes, then the 80-byte name field follows, 82 bytes in all.
    encode_player_interface(0x0102, "hud", bytes);
    EXPECT_EQ(Bytes(bytes, bytes + 6), (Bytes{1, 2, 'h', 'u', 'd', 0}));
    std::uint16_t id = 0;
    char name[name_field_size];
    decode_player_interface(bytes, &id, name);
    EXPECT_EQ(id, 0x0102);
    EXPECT_STREQ(name, "hud");
}

TEST(NetMessages, a_join_request_carries_the_low_identity_word_first)
{
    std::uint8_t bytes[join_request_size];
    // The two 32-bit words are each written big-endian, low word first, for the 8 bytes that
    // payload_size gives a join request.
    encode_join_request(0x01020304u, 0xa0b0c0d0u, bytes);
    EXPECT_EQ(Bytes(bytes, bytes + 8), (Bytes{1, 2, 3, 4, 0xa0, 0xb0, 0xc0, 0xd0}));
    std::uint32_t low = 0, high = 0;
    decode_join_request(bytes, &low, &high);
    EXPECT_EQ(low, 0x01020304u);
    EXPECT_EQ(high, 0xa0b0c0d0u);
}

TEST(NetMessages, input_payload_golden_bytes_both_ways)
{
    auto record = keyboard_record();
    Bytes payload;
    // With no change and no event, the return value (the number of events written) is 0, and the
    // payload is only the computer id and the cycle, two bytes each.
    EXPECT_EQ(encode_input_payload(2, 7, *record, &payload), 0);
    EXPECT_EQ(payload, (Bytes{0x00, 0x02, 0x00, 0x07}));
    Bytes message = header_bytes(MSG_CYCLE_INPUT, static_cast<std::uint16_t>(payload.size()));
    message.insert(message.end(), payload.begin(), payload.end());
    // The header's type 20 (0x14) carries the payload length 4 as its argument.
    EXPECT_EQ(message, (Bytes{0x00, 0x14, 0x00, 0x04, 0x00, 0x02, 0x00, 0x07}));

    // Left arrow went down, space went up, a held key and a joystick key
    // send nothing; events follow the keys in queue order.
    record->set_key(276, 1, 0);
    record->set_key(32, 0, 1);
    record->set_key(97, 1, 1);
    record->set_key(InputState::joystick_key(0, 0), 1, 0);
    auto* event = new InputEvent;
    event->scancode = 0x1e;
    event->sym = 0x12345;  // cut to 16 bits
    event->mod = 0x4001;
    event->unicode = 0x00e9;
    record->events.append(event);
    // The return of 1 counts the events written. Key entries are a tag byte (1 released, 0
    // pressed) and a 16-bit key. An event entry is tag 2 followed by four 16-bit fields (scancode,
    // sym, mod, unicode), 9 bytes in all.
    EXPECT_EQ(encode_input_payload(0x0102, 255, *record, &payload), 1);
    const Bytes expected = {0x01, 0x02, 0x00, 0xff,  // id, cycle
                            1,    0x00, 32,          // space released
                            0,    0x01, 0x14,        // left arrow pressed
                            2,    0x00, 0x1e, 0x23, 0x45, 0x40, 0x01, 0x00, 0xe9};
    EXPECT_EQ(payload, expected);

    InputPayload decoded;
    std::string error;
    ASSERT_TRUE(decode_input_payload(payload.data(), payload.size(), &decoded, &error)) << error;
    EXPECT_EQ(decoded.computer_id, 0x0102);
    EXPECT_EQ(decoded.cycle, 255);
    ASSERT_EQ(decoded.entries.size(), 3u);
    EXPECT_EQ(decoded.entries[0].tag, ENTRY_RELEASED);
    EXPECT_EQ(decoded.entries[0].key, 32);
    EXPECT_EQ(decoded.entries[1].tag, ENTRY_PRESSED);
    EXPECT_EQ(decoded.entries[1].key, 276);
    EXPECT_EQ(decoded.entries[2].tag, ENTRY_EVENT);
    EXPECT_EQ(decoded.entries[2].event.scancode, 0x1e);
    EXPECT_EQ(decoded.entries[2].event.sym, 0x2345);
    EXPECT_EQ(decoded.entries[2].event.mod, 0x4001);
    EXPECT_EQ(decoded.entries[2].event.unicode, 0x00e9);

    // Applying the entries to a record with space down releases space, presses the left arrow and
    // appends the one event.
    auto applied = keyboard_record();
    applied->set_key(32, 1, 0);
    apply_input_entries(decoded, applied.get());
    EXPECT_TRUE(applied->is_down(276));
    EXPECT_FALSE(applied->is_down(32));
    EXPECT_EQ(applied->events.length(), 1);
}

TEST(NetMessages, events_that_would_pass_2044_bytes_are_left_for_the_next_message)
{
    auto record = keyboard_record();
    for (int k = 0; k < network_key_count; ++k) record->set_key(k, 1, 0);  // every key changes
    for (int i = 0; i < 200; ++i) record->events.append(new InputEvent);
    Bytes payload;
    int written = encode_input_payload(1, 1, *record, &payload);
    // 4 + 323 * 3 = 973 bytes of keys leave room for 119 events of 9 bytes.
    EXPECT_EQ(written, 119);
    // 973 + 119 × 9 = 2044 exactly, so the payload fills the limit and a 120th event would pass
    // it.
    EXPECT_LE(payload.size(), max_input_payload);
    EXPECT_GT(payload.size() + 9, max_input_payload);
}

TEST(NetMessages, hostile_input_payloads_are_refused_with_a_reason)
{
    struct Case {
        const char* name;
        Bytes payload;
        const char* reason;  // null: accepted
        std::size_t entries;
    };
    // "event entry cut" has tag 2 and only 7 of the 8 bytes an event needs. 323 is 0x0143 and
    // 60000 is 0xea60. In the last case tag 7 is skipped, then 0 reads as a press of key 0x0001,
    // and 0x14 and 0xff are each skipped as unknown tags, which leaves one entry.
    const Case cases[] = {
        {"empty", {}, "shorter", 0},
        {"three bytes", {0, 1, 0}, "shorter", 0},
        {"head only", {0, 1, 0, 9}, nullptr, 0},
        {"key entry cut", {0, 1, 0, 9, 0, 1}, "cut short", 0},
        {"event entry cut", {0, 1, 0, 9, 2, 0, 1, 0, 2, 0, 3, 0}, "cut short", 0},
        {"key code 323", {0, 1, 0, 9, 0, 0x01, 0x43}, "key code 323", 0},
        {"key code 60000", {0, 1, 0, 9, 1, 0xea, 0x60}, "key code 60000", 0},
        {"unknown tags skipped as one byte", {0, 1, 0, 9, 7, 0, 0, 0x01, 0x14, 0xff}, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputPayload decoded;
        std::string error;
        bool ok = decode_input_payload(c.payload.data(), c.payload.size(), &decoded, &error);
        if (c.reason) {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        } else {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(decoded.entries.size(), c.entries);
        }
    }
    // A payload one byte over the limit is refused whatever its contents.
    Bytes oversized(max_input_payload + 1, 0xff);
    InputPayload decoded;
    std::string error;
    EXPECT_FALSE(decode_input_payload(oversized.data(), oversized.size(), &decoded, &error));
}

TEST(NetMessages, a_receiver_gathers_messages_that_arrive_in_pieces)
{
    // An 11-byte input message (4 header bytes and 7 payload bytes) followed by a 4-byte welcome
    // header, 15 bytes in all.
    Bytes stream = header_bytes(MSG_CYCLE_INPUT, 7);
    for (std::uint8_t byte : Bytes{0, 1, 0, 5, 0, 0x01, 0x14}) stream.push_back(byte);
    Bytes welcome = header_bytes(MSG_SESSION_WELCOME, 3);
    stream.insert(stream.end(), welcome.begin(), welcome.end());

    MessageReceiver receiver;
    std::vector<MessageReceiver::Status> statuses;
    for (std::uint8_t byte : stream) {
        // The receiver always asks for at least one more byte, so a loop that reads what it wants
        // never stalls on a request for zero bytes.
        ASSERT_GE(receiver.wanted(), 1u);
        statuses.push_back(receiver.take(&byte, 1));
        if (statuses.back() == MessageReceiver::COMPLETE &&
            receiver.header().type == MSG_CYCLE_INPUT) {
            EXPECT_EQ(receiver.payload(), (Bytes{0, 1, 0, 5, 0, 0x01, 0x14}));
        }
    }
    std::vector<MessageReceiver::Status> expected(stream.size(), MessageReceiver::INCOMPLETE);
    // The 11th and 15th bytes finish the two messages; every other byte leaves the receiver
    // incomplete.
    expected[10] = MessageReceiver::COMPLETE;
    expected[14] = MessageReceiver::COMPLETE;
    EXPECT_EQ(statuses, expected);
    EXPECT_EQ(receiver.header().type, MSG_SESSION_WELCOME);
    EXPECT_EQ(receiver.header().argument, 3);

    // An input header announcing more than 2044 bytes stops at the header.
    Bytes huge = header_bytes(MSG_CYCLE_INPUT, 3000);
    MessageReceiver fresh;
    // The header alone is enough to reject the message, and the error names the announced size.
    EXPECT_EQ(fresh.take(huge.data(), 4), MessageReceiver::MALFORMED);
    EXPECT_NE(fresh.error().find("3000"), std::string::npos);
}

TEST(NetMessages, whole_messages_cross_a_loopback_connection)
{
    // Bytes are sent on client 1's end and read on the server's end of the same connection.
    test::Loopback net(1);
    PlayerBlock block;
    block.id = 5;
    std::strcpy(block.name, "Bea");
    std::uint8_t bytes[player_block_size];
    encode_player_block(block, bytes);
    ASSERT_TRUE(send_message(net.client(1), {MSG_PLAYER_DATA, 1}, bytes, sizeof bytes));
    ASSERT_TRUE(send_message(net.client(1), {MSG_SESSION_END, 0}));

    MessageReceiver receiver;
    ASSERT_EQ(net.receive(net.server_side(1), &receiver), MessageReceiver::COMPLETE);
    EXPECT_EQ(receiver.header().type, MSG_PLAYER_DATA);
    ASSERT_EQ(receiver.payload().size(), player_block_size);
    EXPECT_STREQ(decode_player_block(receiver.payload().data()).name, "Bea");
    ASSERT_EQ(net.receive(net.server_side(1), &receiver), MessageReceiver::COMPLETE);
    EXPECT_EQ(receiver.header().type, MSG_SESSION_END);

    // Closed mid-payload: the receiver reports the break, it reads nothing more.
    Bytes cut = header_bytes(MSG_COMPUTER_NAME, 1);
    cut.push_back('A');
    // Only the header and 1 of the computer name's 80 payload bytes get through before the close.
    ASSERT_EQ(SDLNet_TCP_Send(net.client(1), cut.data(), static_cast<int>(cut.size())), 5);
    net.close_client(1);
    EXPECT_EQ(net.receive(net.server_side(1), &receiver), MessageReceiver::BROKEN);
}

// A sender never waits for a peer that does not read: it queues what the
// connection does not take now, hands everything over in order once the
// peer reads, and fails once its queue passes the limit or has not
// drained in time.
TEST(NetMessages, a_sender_queues_what_a_peer_does_not_read_and_gives_up_at_its_limits)
{
    // Ticks come from `now`, so the sender's time limit follows the test's clock rather than real
    // time.
    Uint32 now = 0;
    set_tick_source([&now] { return now; });
    struct Case {
        const char* name;
        Uint32 clock_per_message;
        const char* reason;  // null: the peer reads before any limit
    };
    // At once, 1000 messages of 2004 bytes pass 256 KiB while the clock stands still. Slowly, 100
    // ticks each reaches 5 s after 50 messages, only about 100 KB, so time runs out first. Late,
    // 100 messages take 1 s and about 200 KB, below both limits.
    const Case cases[] = {
        {"a peer that never reads, at once", 0, "more than 256 KiB waiting to be read"},
        {"a peer that never reads, slowly", 100, "left what was sent unread for 5 s"},
        {"a peer that reads late", 10, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Loopback net(1);
        int least = 1;
        // The send and receive buffers are shrunk as far as the kernel allows, so the connection
        // takes little and the sender has to queue.
        ASSERT_EQ(setsockopt(socket_descriptor(net.client(1)), SOL_SOCKET, SO_SNDBUF, &least, sizeof least), 0);
        ASSERT_EQ(setsockopt(socket_descriptor(net.server_side(1)), SOL_SOCKET, SO_RCVBUF, &least, sizeof least), 0);
        MessageSender sender;
        Bytes sent;
        Bytes payload(2000);
        int messages = c.reason ? 1000 : 100;  // 200 KiB for the one that reads
        bool ok = true;
        for (int i = 0; i < messages && ok; ++i) {
            now += c.clock_per_message;
            // Each message's bytes depend on i, so reordered or lost data fails the final
            // comparison.
            for (std::size_t b = 0; b < payload.size(); ++b) payload[b] = std::uint8_t(i + b);
            // `sent` builds the exact byte stream the peer should finally receive.
            append_message(&sent, {MSG_CYCLE_INPUT, 2000}, payload.data(), payload.size());
            ok = sender.send_message(net.client(1), {MSG_CYCLE_INPUT, 2000}, payload.data(), payload.size());
        }
        if (c.reason) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(sender.error(), c.reason);
            // Once the sender has failed, flush keeps failing too.
            EXPECT_FALSE(sender.flush(net.client(1))) << "failed for good";
            continue;
        }
        ASSERT_TRUE(ok) << sender.error();
        // Over 100 KiB still queued shows that send_message returned without waiting for the peer
        // to read.
        EXPECT_GT(sender.queued(), 100u * 1024) << "queued, not waited for";
        // The peer reads; the rest goes on as it does.
        Bytes received;
        SDLNet_SocketSet set = SDLNet_AllocSocketSet(1);
        SDLNet_TCP_AddSocket(set, net.server_side(1));
        // Each round flushes what the connection now takes and then reads whatever has arrived,
        // until every byte sent has come through.
        for (int round = 0; round < 100000 && received.size() < sent.size(); ++round) {
            ASSERT_TRUE(sender.flush(net.client(1))) << sender.error();
            if (SDLNet_CheckSockets(set, 1) <= 0) continue;
            std::uint8_t buffer[4096];
            int n = SDLNet_TCP_Recv(net.server_side(1), buffer, sizeof buffer);
            ASSERT_GT(n, 0);
            received.insert(received.end(), buffer, buffer + n);
        }
        SDLNet_FreeSocketSet(set);
        EXPECT_EQ(sender.queued(), 0u);
        EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size() << " bytes";
    }
    set_tick_source(nullptr);
}

// A timer signal (libFuzzer's, say) that lands in a connect does not fail
// it: the connection is made again, and the loopback pairs the right ends.
TEST(NetMessages, connections_are_made_while_a_timer_keeps_interrupting)
{
    struct sigaction quiet {};
    // The handler does nothing and is installed without SA_RESTART, so a blocking call hit by the
    // signal returns EINTR instead of resuming.
    quiet.sa_handler = [](int) {};  // no SA_RESTART: calls return EINTR
    struct sigaction old_action {};
    ASSERT_EQ(sigaction(SIGALRM, &quiet, &old_action), 0);
    // The timer fires every 100 µs, often enough to land inside connects and accepts.
    itimerval every{{0, 100}, {0, 100}};
    itimerval old_timer{};
    ASSERT_EQ(setitimer(ITIMER_REAL, &every, &old_timer), 0);
    for (int i = 0; i < 300; ++i) {
        test::Loopback net(2);
        // Using client 2 with argument i checks that the server end handed out belongs to that
        // client, and not to another connection left over from an interrupted connect.
        ASSERT_TRUE(send_message(net.client(2), {MSG_SESSION_END, std::uint16_t(i)}));
        MessageReceiver receiver;
        ASSERT_EQ(net.receive(net.server_side(2), &receiver), MessageReceiver::COMPLETE) << i;
        EXPECT_EQ(receiver.header().argument, i);
    }
    // The old timer and handler are restored so that later tests run without the signal.
    setitimer(ITIMER_REAL, &old_timer, nullptr);
    sigaction(SIGALRM, &old_action, nullptr);
}

}  // namespace
}  // namespace qrv2
