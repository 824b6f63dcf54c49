// Wall time of read setup and send setup against kvsim, divided by the exchange's floor: the
// sum of its fixed pauses and the wire time of every byte at the rates used.
// Usage: bench_transfer [rounds]

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "comm/kv_protocol.h"
#include "setup/param_ops.h"

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

const PortSettings kHostLink{1, 9600, 'N', 8, 1};

// Line time of `bytes` bytes: start bit, data bits, parity bit, stop bits.
double WireMs(std::size_t bytes, const PortSettings& line) {
    const int bits = 1 + line.data_bits + (line.parity == 'N' ? 0 : 1) + line.stop_bits;
    return 1000.0 * static_cast<double>(bytes) * bits / static_cast<double>(line.baud);
}

double ReadFloorMs() {
    const PortSettings transfer = TransferSettings(kHostLink);
    const double pauses = Ms(kRateChangePause * 2 + kImageReplyPause * 2 + kClosePause).count();
    return pauses + WireMs(4, kHostLink) + WireMs(4 + 4 + 4, transfer) +
           WireMs(2 * kSetupImageSize, transfer);
}

double SendFloorMs() {
    const PortSettings transfer = TransferSettings(kHostLink);
    const double pauses = Ms(kRateChangePause * 2 + kImageReplyPause + kClosePause).count();
    // "<@:C", the image and the accept byte out; the echo back.
    return pauses + WireMs(4, kHostLink) + WireMs(4 + kSetupImageSize + 1, transfer) +
           WireMs(kSetupImageSize, transfer);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    char folder_template[] = "/tmp/kv-bench-XXXXXX";
    const char* folder = mkdtemp(folder_template);
    if (folder == nullptr) {
        return 1;
    }
    const std::string link = std::string(folder) + "/kv";
    const pid_t kvsim = fork();
    if (kvsim == 0) {
        freopen("/dev/null", "w", stdout);
        execl(KVSIM_PATH, KVSIM_PATH, "--link", link.c_str(), "--host", "9600-N-8-1", nullptr);
        _exit(127);
    }
    struct stat info {};
    for (int i = 0; i < 2000 && stat(link.c_str(), &info) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    CRS232 port;
    port.SetDevicePathLookup([&link](int32_t) { return link; });
    PARAM_KV image{};
    ResetToDefaults(image, kModelKv8);  // its host link is 9600 N-8-1: the simulator stays there
    std::vector<double> reads;
    std::vector<double> sends;
    bool all_ok = true;
    for (int round = 0; round < rounds; ++round) {
        Clock::time_point start = Clock::now();
        all_ok = ReadSetup(port, kHostLink, image) && all_ok;
        reads.push_back(Ms(Clock::now() - start).count());
        start = Clock::now();
        all_ok = SendSetup(port, kHostLink, image) && all_ok;
        sends.push_back(Ms(Clock::now() - start).count());
    }
    kill(kvsim, SIGTERM);
    waitpid(kvsim, nullptr, 0);
    rmdir(folder);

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
