// Wall time of a full interface search with no interface attached, on 1, 4, 8 and 24 usable
// ports (silent pseudo-terminals), against what one port alone needs: its 10 attempts, each the
// 500 ms identification time-out and one open and close of the port. The search's time should
// not grow with the number of ports.
// Usage: bench_search [ports ...]   (default: 1 4 8 24)

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "comm/kv_connection.h"
#include "comm/kv_protocol.h"
#include "comm/rs232.h"
#include "comm/rs232_link.h"
#include "platform/serial_device_map.h"
#include "silent_feedback.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kOpenCloseRounds = 50;
constexpr int kAttemptsPerPort = 10;  // 5 baud rates × 2 parameter sets

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Pseudo-terminals whose other end never answers, named COM1 to COMn in the store's map.
class CSilent_Ports {
public:
    CSilent_Ports(int count, CSettings_Store& store) {
        for (int port = 1; port <= count; ++port) {
            const int master = posix_openpt(O_RDWR | O_NOCTTY);
            if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
                return;
            }
            masters_.push_back(master);
            store.WriteProfileString(kSerialDeviceMapSection, ComPortName(port), ptsname(master));
        }
    }
    ~CSilent_Ports() {
        for (int master : masters_) {
            close(master);
        }
    }
    CSilent_Ports(const CSilent_Ports&) = delete;
    CSilent_Ports& operator=(const CSilent_Ports&) = delete;

    int Count() const { return static_cast<int>(masters_.size()); }

private:
    std::vector<int> masters_;
};

double OpenCloseMs() {
    CMemory_Settings_Store store;
    CSilent_Ports ports(1, store);
    CRS232 port;
    CRS232_Link link(port, store);
    const PortSettings line{1, 9600, 'N', 8, 1};
    const Clock::time_point start = Clock::now();
    for (int round = 0; round < kOpenCloseRounds; ++round) {
        port.OpenWith(line);
        port.ClosePort();
    }
    return Milliseconds(Clock::now() - start) / kOpenCloseRounds;
}

// One full search on `count` silent ports; the wall time, or a negative value on failure.
double SearchMs(int count) {
    CMemory_Settings_Store store;
    CSilent_Ports ports(count, store);
    if (ports.Count() != count) {
        std::fputs("bench_search: not enough pseudo-terminals\n", stderr);
        return -1;
    }
    const SerialDeviceSource devices{[] { return std::vector<std::string>{}; }, SerialDeviceExists};
    CRS232 port;
    CRS232_Link link(port, store);
    CSilent_Feedback feedback;
    CKv_Connection connection(store, link, feedback, devices);
    const Clock::time_point start = Clock::now();
    const bool found = connection.Search(kModelKv8);
    const double wall = Milliseconds(Clock::now() - start);
    return found ? -1 : wall;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) {
        counts = {1, 4, 8, 24};
    }
    for (int count : counts) {
        if (count < 1 || count > kComPortCount) {
            std::fputs("usage: bench_search [ports 1-24 ...]\n", stderr);
            return 2;
        }
    }
    const double open_close = OpenCloseMs();
    const double one_port = kAttemptsPerPort * (Milliseconds(kIdentifyTimeout) + open_close);
    std::printf("full search, no interface attached; open + close %.2f ms (mean of %d)\n",
                open_close, kOpenCloseRounds);
    std::printf("one port alone needs %d attempts: %.1f ms\n", kAttemptsPerPort, one_port);
    std::printf("%6s %9s %12s %14s %14s\n", "ports", "attempts", "wall ms", "wall/one port",
                "wall/1-port run");
    double first_wall = 0;
    for (int count : counts) {
        const double wall = SearchMs(count);
        if (wall < 0) {
            std::printf("%6d  search FAILED (found, or no pseudo-terminal)\n", count);
            return 1;
        }
        if (count == 1) {
            first_wall = wall;
        }
        std::printf("%6d %9d %12.1f %14.3f", count, kAttemptsPerPort * count, wall,
                    wall / one_port);
        if (first_wall > 0) {
            std::printf(" %14.3f", wall / first_wall);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("target: 24 ports at most 1.1 times 1 port\n");
    return 0;
}
