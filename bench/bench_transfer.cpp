// Wall time of read setup and send setup against kvsim, divided by the exchange's floor: the
// pauses that the procedure prescribes, where an image that takes longer on the wire than the
// pause after its command stretches that pause (the image travels inside it). Through an
// adapter that delivers in batches, the last byte of an image waits half a batch interval more
// on average.
//   read: 50 + 50 + 2 × max(200, "<@:A" and the image + latency / 2) + 50 ms
//   send: 50 + 50 + max(200, "<@:C", the image and the accept byte + latency / 2) + 50 ms
// Readings that the interface sends at its host link add nothing: it stops them while a setup
// travels, and those that came before are dropped.
// Usage: bench_transfer [rounds] [--latency MS] [--readings-every MS]

#include <cstdio>

#include "comm/kv_protocol.h"
#include "kvsim_bench_support.h"
#include "setup/param_ops.h"

namespace {

const PortSettings kHostLink{1, 9600, 'N', 8, 1};

double PauseOrWireMs(std::chrono::milliseconds pause, std::size_t bytes, int latency_ms) {
    return std::max(BenchMs(pause).count(),
                    WireMs(bytes, TransferSettings(kHostLink)) + latency_ms / 2.0);
}

double ReadFloorMs(int latency_ms) {
    return BenchMs(kRateChangePause * 2 + kClosePause).count() +
           2 * PauseOrWireMs(kImageReplyPause, 4 + kSetupImageSize, latency_ms);
}

double SendFloorMs(int latency_ms) {
    return BenchMs(kRateChangePause * 2 + kClosePause).count() +
           PauseOrWireMs(kImageReplyPause, 4 + kSetupImageSize + 1, latency_ms);
}

}  // namespace

int main(int argc, char** argv) {
    KvsimBenchOptions options;
    if (!ParseKvsimBenchOptions(argc, argv, "bench_transfer", options)) {
        return 2;
    }
    const int rounds = options.rounds;
    CKvsim_Process kvsim("9600-N-8-1", options.KvsimArgs());
    if (!kvsim.Running()) {
        return 1;
    }
    CRS232 port;
    port.SetDevicePathLookup([&kvsim](int32_t) { return kvsim.Link(); });
    PARAM_KV image{};
    ResetToDefaults(image, kModelKv8);  // its host link is 9600 N-8-1: the simulator stays there
    std::vector<double> reads;
    std::vector<double> sends;
    bool all_ok = true;
    for (int round = 0; round < rounds; ++round) {
        BenchClock::time_point start = BenchClock::now();
        all_ok = ReadSetup(port, kHostLink, image) && all_ok;
        reads.push_back(BenchMs(BenchClock::now() - start).count());
        start = BenchClock::now();
        all_ok = SendSetup(port, kHostLink, image) && all_ok;
        sends.push_back(BenchMs(BenchClock::now() - start).count());
    }

    const double read_ms = Median(reads);
    const double send_ms = Median(sends);
    const double read_floor = ReadFloorMs(options.latency_ms);
    const double send_floor = SendFloorMs(options.latency_ms);
    std::printf("host link 9600 N-8-1, transfer 57600 N-8-1, %s, %d rounds, median wall time\n",
                options.LineText().c_str(), rounds);
    std::printf("read setup: %.1f ms, floor %.1f ms, ratio %.3f\n", read_ms, read_floor,
                read_ms / read_floor);
    std::printf("send setup: %.1f ms, floor %.1f ms, ratio %.3f\n", send_ms, send_floor,
                send_ms / send_floor);
    std::printf("target: ratio at most 1.05; exchanges %s\n", all_ok ? "all succeeded" : "FAILED");
    return all_ok ? 0 : 1;
}
