// One agreed cycle of a network session on loopback, every computer in this
// process: each samples, the clients send, the server receives, runs and
// sends every input on, the clients receive and run; run_cycle does nothing.
#include "editor/testplay/protocol/InputSynchronizer.h"
#include "tests/editor/testplay/protocol/lock_step.h"

#include <benchmark/benchmark.h>

namespace qrv2 {
namespace {

// Counts the cycles it runs and the bytes each record takes as a message.
class CycleCounter : public InputSynchronizer {
public:
    using InputSynchronizer::InputSynchronizer;
    bool run_cycle(InputState* const* records, int count, int cycle) override
    {
        std::vector<std::uint8_t> payload;
        for (int i = 0; i < count; ++i) {
            encode_input_payload(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(cycle),
                                 *records[i], &payload);
            message_bytes += message_header_size + payload.size();
        }
        records_run += count;
        ++cycles;
        return true;
    }
    long cycles = 0;
    long records_run = 0;
    long message_bytes = 0;
};

void BM_agreed_cycle(benchmark::State& state)
{
    int clients = static_cast<int>(state.range(0)) - 1;
    test::LockStep<CycleCounter> session(
        clients, [](Network* network, int, std::unique_ptr<InputDevices> keys) {
            return std::make_unique<CycleCounter>(network, 0, nullptr, std::move(keys));
        });
    CycleCounter& server = *session.computers[0];
    while (server.cycles < 20) session.step();  // joined and running
    long cycles = server.cycles;
    long bytes = server.message_bytes;
    long records = server.records_run;
    for (auto _ : state) session.step();
    state.counters["cycles_per_step"] =
        static_cast<double>(server.cycles - cycles) / static_cast<double>(state.iterations());
    state.counters["bytes_per_cycle_per_computer"] =
        static_cast<double>(server.message_bytes - bytes) /
        static_cast<double>(server.records_run - records);
}
BENCHMARK(BM_agreed_cycle)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qrv2
