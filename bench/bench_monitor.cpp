// The readings monitor against kvsim: every reading sent under a flood at 115200 baud must be
// counted, and the CPU time the monitor takes is measured for the flood and for 10 readings a
// second. Usage: bench_monitor [SECONDS] (default 30 for each part).

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "kvsim_readings_process.h"
#include "readings/monitor_thread.h"
#include "readings/reading_stats.h"
#include "setup/code_tables.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Counts {
    std::mutex lock;
    CReading_Stats stats;
};

struct Run {
    unsigned long received = 0;
    unsigned long raw = 0;
    unsigned long in_window = 0;  // readings within the measured time
    double cpu_percent = 0.0;
    double seconds = 0.0;
    unsigned long sent = 0;  // by kvsim
    unsigned long lost = 0;
    bool counted = false;
};

Run Monitor(const CKvsim_Readings_Process& sim, const PARAM_KV& record, int baud, int seconds,
            bool flood) {
    Counts counts;
    CMonitor_Thread monitor([&sim](int32_t) { return sim.Link(); },
                            [&counts](std::vector<TimedPacket> packets) {
                                std::lock_guard<std::mutex> hold(counts.lock);
                                for (const TimedPacket& p : packets) {
                                    counts.stats.Add(p.packet);
                                }
                            });
    if (!monitor.Start(PortSettings{1, baud, 'N', 8, 1}, record, kModelKv8)) {
        std::fprintf(stderr, "cannot open %s\n", sim.Link().c_str());
        std::exit(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // kvsim's quiet after open
    const double cpu_start = CpuSeconds();
    const auto start = Clock::now();
    unsigned long before = 0;
    {
        std::lock_guard<std::mutex> hold(counts.lock);
        before = counts.stats.Readings();
    }
    if (flood) {
        sim.Tell("flood on");
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    Run run;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpu_percent = 100.0 * (CpuSeconds() - cpu_start) / run.seconds;
    {
        std::lock_guard<std::mutex> hold(counts.lock);
        run.in_window = counts.stats.Readings() - before;
    }
    if (flood) {
        sim.Tell("flood off");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // what is on the way arrives
    run.counted = sim.SentCount(run.sent, run.lost);
    monitor.Stop();
    std::lock_guard<std::mutex> hold(counts.lock);
    run.received = counts.stats.Readings();
    run.raw = counts.stats.Raw();
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    char dir_template[] = "/tmp/bench_monitor_XXXXXX";
    const std::string dir = mkdtemp(dir_template);
    // Every channel names itself, so a reading counts for its channel.
    PARAM_KV record;
    ResetToDefaults(record, kModelKv8);
    for (int row = 1; row <= 9; ++row) {
        record.chan_id_kind[row - 1] = kChanIdNumber;
        record.output_order[row - 1] = kOrderIdMeas;
    }
    const std::string setup = dir + "/link.vlmw_kv";
    WriteSetupFile(setup, record);

    // A press every hour: none in the run, only the flood.
    Run a;
    {
        const CKvsim_Readings_Process flood(
            dir, setup, "115200-N-8-1",
            {"--nominal", "12.7", "--press", "A", "--press-every", "3600000"});
        a = Monitor(flood, record, 115200, seconds, true);
    }
    std::printf(
        "flood at 115200 baud for %.1f s: sent %lu (lost at the host %lu), received %lu "
        "readings and %lu raw packets: %s\n",
        a.seconds, a.sent, a.lost, a.received, a.raw,
        a.counted && a.sent == a.received && a.lost == 0 && a.raw == 0 ? "none lost" : "LOSS");
    std::printf("  monitor CPU: %.2f%% of a core (%.0f readings/s)\n", a.cpu_percent,
                static_cast<double>(a.in_window) / a.seconds);

    // Channel A's switch (Single Read) pressed every 100 ms: 10 readings a second.
    Run b;
    {
        const CKvsim_Readings_Process slow(
            dir, setup, "9600-N-8-1",
            {"--nominal", "12.7", "--press", "A", "--press-every", "100"});
        b = Monitor(slow, record, 9600, seconds, false);
    }
    std::printf("%.1f readings/s at 9600 baud for %.1f s: monitor CPU %.3f%% of a core\n",
                static_cast<double>(b.in_window) / b.seconds, b.seconds, b.cpu_percent);
    std::remove(setup.c_str());
    rmdir(dir.c_str());
    return 0;
}
