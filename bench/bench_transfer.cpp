// Wall time of read setup and send setup against kvsim, divided by the exchange's floor: the
// pauses that the procedure prescribes, where an image that takes longer on the wire than the
// pause after its command stretches that pause (the image travels inside it).
//   read: 50 + 50 + 2 × max(200, "<@:A" and the image) + 50 ms
//   send: 50 + 50 + max(200, "<@:C", the image and the accept byte) + 50 ms
// Usage: bench_transfer [rounds]

#include <cstdio>

#include "comm/kv_protocol.h"
#include "kvsim_bench_support.h"
#include "setup/param_ops.h"

namespace {

const PortSettings kHostLink{1, 9600, 'N', 8, 1};

double PauseOrWireMs(std::chrono::milliseconds pause, std::size_t bytes) {
    return std::max(BenchMs(pause).count(), WireMs(bytes, TransferSettings(kHostLink)));
}

double ReadFloorMs() {
    return BenchMs(kRateChangePause * 2 + kClosePause).count() +
           2 * PauseOrWireMs(kImageReplyPause, 4 + kSetupImageSize);
}

double SendFloorMs() {
    return BenchMs(kRateChangePause * 2 + kClosePause).count() +
           PauseOrWireMs(kImageReplyPause, 4 + kSetupImageSize + 1);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    if (rounds < 1) {
        std::fputs("usage: bench_transfer [rounds]\n", stderr);
        return 2;
    }
    CKvsim_Process kvsim("9600-N-8-1");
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
    std::printf("host link 9600 N-8-1, transfer 57600 N-8-1, %d rounds, median wall time\n",
                rounds);
    std::printf("read setup: %.1f ms, floor %.1f ms, ratio %.3f\n", read_ms, ReadFloorMs(),
                read_ms / ReadFloorMs());
    std::printf("send setup: %.1f ms, floor %.1f ms, ratio %.3f\n", send_ms, SendFloorMs(),
                send_ms / SendFloorMs());
    std::printf("target: ratio at most 1.05; exchanges %s\n", all_ok ? "all succeeded" : "FAILED");
    return all_ok ? 0 : 1;
}
