// Wall time of a find against kvsim at the remembered connection, divided by its floor: the
// wire time of the identification line and of the whole banner, and the 500 ms of quiet that
// the drain waits for after the banner's last byte. Through an adapter that delivers in
// batches, each of the two replies waits half a batch interval more on average. While readings
// come, the line is never quiet: the drain ends at its limit, one more quiet time later, and the
// floor has that limit in place of the quiet time.
// Usage: bench_find [rounds] [--latency MS] [--readings-every MS]

#include <cstdio>

#include "comm/kv_connection.h"
#include "comm/kv_protocol.h"
#include "comm/rs232_link.h"
#include "kvsim_bench_support.h"
#include "platform/serial_device_map.h"
#include "setup/code_tables.h"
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

}  // namespace

int main(int argc, char** argv) {
    KvsimBenchOptions options;
    if (!ParseKvsimBenchOptions(argc, argv, "bench_find", options)) {
        return 2;
    }
    const int rounds = options.rounds;
    // The banner is counted on a quiet line, where nothing else comes.
    std::size_t banner = 0;
    {
        CKvsim_Process quiet("9600-N-8-1");
        CRS232 port;
        port.SetDevicePathLookup([&quiet](int32_t) { return quiet.Link(); });
        banner = quiet.Running() ? BannerSize(port) : 0;
    }
    CKvsim_Process kvsim("9600-N-8-1", options.KvsimArgs());
    if (!kvsim.Running()) {
        return 1;
    }
    CMemory_Settings_Store store;
    store.WriteProfileString(kSerialDeviceMapSection, ComPortName(kHostLink.port), kvsim.Link());
    RememberConnection(store, {kHostLink, kBaud9600Code, 0});  // N-8-1 is code 0
    const SerialDeviceSource devices{[] { return std::vector<std::string>{}; }, SerialDeviceExists};

    CRS232 port;
    CRS232_Link link(port, store);
    CSilent_Feedback feedback;
    CKv_Connection connection(store, link, feedback, devices);
    std::vector<double> finds;
    bool all_ok = banner > 0;
    for (int round = 0; round < rounds; ++round) {
        const BenchClock::time_point start = BenchClock::now();
        all_ok = connection.Find(kModelKv8) && !connection.Status().model_number.empty() && all_ok;
        finds.push_back(BenchMs(BenchClock::now() - start).count());
    }

    const std::chrono::milliseconds drain =
        options.readings_every_ms > 0 ? kBannerDrainLimit : kBannerDrainQuiet;
    const double quiet_floor = WireMs(kIdentifyLineSize + banner, kHostLink) + options.latency_ms +
                               BenchMs(kBannerDrainQuiet).count();
    const double floor = quiet_floor + BenchMs(drain - kBannerDrainQuiet).count();
    const double find_ms = Median(finds);
    std::printf("find at the remembered connection, host link 9600 N-8-1, %s, %d rounds, median\n",
                options.LineText().c_str(), rounds);
    std::printf(
        "  identification   %zu bytes, banner %zu bytes, drain %lld ms (%s)\n", kIdentifyLineSize,
        banner, static_cast<long long>(drain.count()),
        options.readings_every_ms > 0 ? "its limit: readings keep the line busy" : "of quiet");
    std::printf("find: %.1f ms, floor %.1f ms, ratio %.3f\n", find_ms, floor, find_ms / floor);
    if (floor != quiet_floor) {
        std::printf("  against the floor of a quiet line, %.1f ms: ratio %.3f\n", quiet_floor,
                    find_ms / quiet_floor);
    }
    std::printf("target: ratio at most 1.05; finds %s\n", all_ok ? "all succeeded" : "FAILED");
    return all_ok ? 0 : 1;
}
