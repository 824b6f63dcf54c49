// CPU time that ReadCount uses while it waits out its time-out on a silent line.
// Usage: bench_read_wait [rounds [device]]   (without a device: a fresh pseudo-terminal, where
// there are any; on Windows name a COM port whose line stays silent)

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "comm/rs232.h"
#include "read_wait_platform.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kTimeout{2000};
constexpr std::size_t kWanted = 1024;

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    CSilent_Line line(argc > 2 ? argv[2] : "");
    const std::string device = line.Device();
    if (device.empty()) {
        std::fputs("bench_read_wait: no silent line to read from\n", stderr);
        return 1;
    }
    CRS232 port;
    port.SetDevicePathLookup([&device](int32_t) { return device; });
    if (!port.OpenWith(1, 57600, 'N', 8, 1)) {
        std::fprintf(stderr, "bench_read_wait: cannot open %s\n", device.c_str());
        return 1;
    }
    std::vector<uint8_t> buffer(kWanted);
    std::printf("ReadCount(%zu bytes, %lld ms time-out) on a silent line\n", kWanted,
                static_cast<long long>(kTimeout.count()));
    double worst = 0;
    for (int round = 1; round <= rounds; ++round) {
        const double cpu_before = ProcessCpuSeconds();
        const Clock::time_point start = Clock::now();
        const std::size_t count = port.ReadCount(buffer.data(), kWanted, kTimeout);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = ProcessCpuSeconds() - cpu_before;
        const double percent = 100.0 * cpu / wall;
        worst = percent > worst ? percent : worst;
        std::printf("round %d: %zu bytes, wall %.3f s, cpu %.3f ms, %.3f%% of one core\n", round,
                    count, wall, cpu * 1000.0, percent);
    }
    std::printf("worst: %.3f%% of one core (target: at most 2%%)\n", worst);
    port.ClosePort();
    return 0;
}
