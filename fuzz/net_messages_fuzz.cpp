// libFuzzer target of the network messages: any bytes arrive as a stream in
// pieces of sizes the bytes themselves choose; every whole message is decoded
// by its type, and whatever decodes encodes to bytes that decode the same.
#include "editor/testplay/protocol/net_messages.h"
#include "fuzz/fuzz_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace qrv2;

using fuzz::check;

// Applied to a record and encoded again, a decoded input gives a payload
// that decodes and applies to the same key bytes and events.
void check_input(const std::vector<std::uint8_t>& payload)
{
    InputPayload decoded;
    std::string error;
    if (!decode_input_payload(payload.data(), payload.size(), &decoded, &error)) return;
    std::unique_ptr<InputState> record = network_record();
    apply_input_entries(decoded, record.get());
    std::vector<std::uint8_t> again;
    int events = encode_input_payload(decoded.computer_id, decoded.cycle, *record, &again);
    check(events == record->events.length(), "a decoded input's events do not fit again");
    InputPayload back;
    check(decode_input_payload(again.data(), again.size(), &back, &error), "re-encoded input fails");
    std::unique_ptr<InputState> copy = network_record();
    apply_input_entries(back, copy.get());
    for (int k = 0; k < network_key_count; ++k)
        check(copy->current(k) == record->current(k), "key bytes read back different");
    check(copy->events.length() == record->events.length(), "events read back different");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MessageReceiver receiver;
    std::size_t at = 0;
    while (at < size) {
        // The first byte of each piece sets the piece's length.
        std::size_t piece = std::min<std::size_t>(data[at] % 16 + 1, receiver.wanted());
        ++at;
        piece = std::min(piece, size - at);
        if (!piece) break;
        MessageReceiver::Status status = receiver.take(data + at, piece);
        at += piece;
        if (status == MessageReceiver::MALFORMED) break;
        if (status != MessageReceiver::COMPLETE) continue;
        const std::vector<std::uint8_t>& payload = receiver.payload();
        check(static_cast<int>(payload.size()) == payload_size(receiver.header()),
              "payload size differs from the header's");
        if (receiver.header().type == MSG_PLAYER_DATA) {
            PlayerBlock block = decode_player_block(payload.data());
            std::uint8_t again[player_block_size];
            encode_player_block(block, again);
            PlayerBlock back = decode_player_block(again);
            check(std::memcmp(&block, &back, sizeof block) == 0, "player block reads back different");
        } else if (receiver.header().type == MSG_CYCLE_INPUT) {
            check_input(payload);
        }
    }
    return 0;
}
