// libFuzzer target of the replay records: any bytes read as records in turn
// until one fails, and every record that reads writes a text that reads back
// to the same text.
#include "fuzz/fuzz_text.h"
#include "runtime/InputState.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = qrv2::fuzz::open_bytes(data, size);
    if (!file) return 0;
    // SDL is not started, so the state has the keyboard's keys only: the
    // joystick keys of a record are those of another machine.
    qrv2::InputState state;
    while (state.load(file)) {
        std::string text = qrv2::fuzz::written(state);
        qrv2::fuzz::check_reads_back<qrv2::InputState>(
            text, text, [](const qrv2::InputState& record) { return qrv2::fuzz::written(record); });
    }
    std::fclose(file);
    return 0;
}
