// Wall time of a full interface search with N usable ports and no interface attached, against
// its bound: attempts × (the 500 ms identification time-out + one open and close of the port).
// Usage: bench_search [ports]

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

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kOpenCloseRounds = 50;

// Nobody watches: no cursor, no messages, no Cancel.
class CSilent_Feedback : public CConnection_Feedback {
public:
    void BeginWait() override {}
    void EndWait() override {}
    void ShowMessage(const std::string&, MessageIcon) override {}
    void OpenProgress(const std::string&) override {}
    void SetProgressLine(const std::string&) override {}
    void SetProgress(int, int) override {}
    bool PumpAndCheckCancel() override { return false; }
    void CloseProgress() override {}
};

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int ports = argc > 1 ? std::atoi(argv[1]) : 2;
    if (ports < 1 || ports > kComPortCount) {
        std::fputs("usage: bench_search [ports 1-24]\n", stderr);
        return 2;
    }
    // Silent lines: pseudo-terminals whose other end never answers.
    CMemory_Settings_Store store;
    std::vector<int> masters;
    for (int port = 1; port <= ports; ++port) {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            std::fputs("bench_search: no pseudo-terminal\n", stderr);
            return 1;
        }
        masters.push_back(master);
        store.WriteProfileString(kSerialDeviceMapSection, ComPortName(port), ptsname(master));
    }
    const SerialDeviceSource devices{[] { return std::vector<std::string>{}; }, SerialDeviceExists};

    CRS232 port;
    CRS232_Link link(port, store);
    const PortSettings line{1, 9600, 'N', 8, 1};
    Clock::time_point start = Clock::now();
    for (int round = 0; round < kOpenCloseRounds; ++round) {
        port.OpenWith(line);
        port.ClosePort();
    }
    const double open_close = Milliseconds(Clock::now() - start) / kOpenCloseRounds;

    CSilent_Feedback feedback;
    CKv_Connection connection(store, link, feedback, devices);
    start = Clock::now();
    const bool found = connection.Search(kModelKv8);
    const double wall = Milliseconds(Clock::now() - start);

    const int attempts = 10 * ports;  // 5 baud rates × 2 parameter sets per port
    const double bound = attempts * (Milliseconds(kIdentifyTimeout) + open_close);
    std::printf("full search, %d usable port(s), no interface: %s\n", ports,
                found ? "FOUND (unexpected)" : "not found");
    std::printf("  attempts          %d\n", attempts);
    std::printf("  open + close      %.2f ms (mean of %d)\n", open_close, kOpenCloseRounds);
    std::printf("  bound             %.1f ms\n", bound);
    std::printf("  wall time         %.1f ms\n", wall);
    std::printf("  wall / bound      %.3f\n", wall / bound);
    for (int master : masters) {
        close(master);
    }
    return 0;
}
