// Wall time of a find against kvsim at the remembered connection, divided by its floor: the
// wire time of the identification line and of the whole banner, and the 500 ms of quiet that
// the drain waits for after the banner's last byte.
// Usage: bench_find [rounds]

#include <cstdio>

#include "comm/kv_connection.h"
#include "comm/kv_protocol.h"
#include "comm/rs232_link.h"
#include "kvsim_bench_support.h"
#include "platform/serial_device_map.h"
#include "silent_feedback.h"

namespace {

const PortSettings kHostLink{1, 9600, 'N', 8, 1};
constexpr std::size_t kAllOfTheBanner = 4096;
constexpr std::chrono::milliseconds kBannerEnd{300};

// The banner as kvsim sends it, counted once: every byte until the line stays quiet.
std::size_t BannerSize(CRS232& port) {
    if (!Identify(port, kHostLink, kModelKv8)) {
        return 0;
    }
    RequestBanner(port);
    std::vector<uint8_t> banner(kAllOfTheBanner);
    const std::size_t size = port.ReadCount(banner.data(), banner.size(), kBannerEnd);
    port.ClosePort();
    return size;
}

void RememberConnection(CSettings_Store& store) {
    store.WriteProfileInt(kSettingsSection, kComPortKey, kHostLink.port);
    store.WriteProfileInt(kSettingsSection, kBaudRateKey, kHostLink.baud);
    store.WriteProfileInt(kSettingsSection, kParityKey, kHostLink.parity);
    store.WriteProfileInt(kSettingsSection, kDataBitsKey, kHostLink.data_bits);
    store.WriteProfileInt(kSettingsSection, kStopBitsKey, kHostLink.stop_bits);
    store.WriteProfileInt(kSettingsSection, kBaudRateCodeKey, 5);
    store.WriteProfileInt(kSettingsSection, kCommParamCodeKey, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    if (rounds < 1) {
        std::fputs("usage: bench_find [rounds]\n", stderr);
        return 2;
    }
    CKvsim_Process kvsim("9600-N-8-1");
    if (!kvsim.Running()) {
        return 1;
    }
    CMemory_Settings_Store store;
    store.WriteProfileString(kSerialDeviceMapSection, ComPortName(kHostLink.port), kvsim.Link());
    RememberConnection(store);
    const SerialDeviceSource devices{[] { return std::vector<std::string>{}; }, SerialDeviceExists};

    CRS232 port;
    CRS232_Link link(port, store);
    const std::size_t banner = BannerSize(port);
    CSilent_Feedback feedback;
    CKv_Connection connection(store, link, feedback, devices);
    std::vector<double> finds;
    bool all_ok = banner > 0;
    for (int round = 0; round < rounds; ++round) {
        const BenchClock::time_point start = BenchClock::now();
        all_ok = connection.Find(kModelKv8) && !connection.Status().model_number.empty() && all_ok;
        finds.push_back(BenchMs(BenchClock::now() - start).count());
    }

    const double floor =
        WireMs(kIdentifyLineSize + banner, kHostLink) + BenchMs(kBannerDrainQuiet).count();
    const double find_ms = Median(finds);
    std::printf("find at the remembered connection, host link 9600 N-8-1, %d rounds, median\n",
                rounds);
    std::printf("  identification   %zu bytes, banner %zu bytes, drain %lld ms of quiet\n",
                kIdentifyLineSize, banner, static_cast<long long>(kBannerDrainQuiet.count()));
    std::printf("find: %.1f ms, floor %.1f ms, ratio %.3f\n", find_ms, floor, find_ms / floor);
    std::printf("target: ratio at most 1.05; finds %s\n", all_ok ? "all succeeded" : "FAILED");
    return all_ok ? 0 : 1;
}
