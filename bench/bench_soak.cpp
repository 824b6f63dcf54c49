// A day's work in a row against kvsim: cycles of find, read, send and a second of monitoring,
// through the program's own connection, transfer and readings monitor in this process, with a
// fault in one exchange of ten. It prints every failure's reason against the fault injected,
// the process's resident memory, open descriptors and threads at the start and every 50 cycles,
// and the time of the cycles without a fault against the first of them; then a verdict: a flat
// line is memory within 2 MB of the baseline after the warm-up, descriptors and threads as at
// the start, and no fault-free cycle slower than 1.1 times the first. The exit status is 1 when
// a failure's reason did not match the fault injected (or a fault-free exchange failed).
// Usage: bench_soak [cycles] (default 300, about half an hour)

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "comm/kv_connection.h"
#include "comm/rs232_link.h"
#include "comm/serial_fault_text.h"
#include "kvsim_bench_support.h"
#include "kvsim_readings_process.h"
#include "platform/serial_device_map.h"
#include "readings/monitor_thread.h"
#include "setup/code_tables.h"
#include "setup/param_ops.h"
#include "silent_feedback.h"

namespace {

const PortSettings kHostLink{1, 9600, 'N', 8, 1};
constexpr int kHostCommCode = 0;  // N-8-1
constexpr int kDefaultCycles = 300;
constexpr int kSampleEvery = 50;
constexpr int kFaultEvery = 10;  // exchanges
// The monitor's second: a press of every channel's switch every 100 ms.
constexpr int kPressesPerSecond = 10;
constexpr std::chrono::milliseconds kPressInterval{1000 / kPressesPerSecond};
constexpr double kRssAllowanceMb = 2.0;
constexpr double kSlowestRatio = 1.1;
#if defined(__SANITIZE_ADDRESS__)
// Freed memory waits in its quarantine, which grows the resident memory cycle by cycle.
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

enum class Exchange { kFind, kRead, kSend, kMonitor };
constexpr Exchange kCycle[] = {Exchange::kFind, Exchange::kRead, Exchange::kSend,
                               Exchange::kMonitor};
constexpr int kExchangesPerCycle = static_cast<int>(std::size(kCycle));

const char* ExchangeName(Exchange exchange) {
    switch (exchange) {
        case Exchange::kFind:
            return "find";
        case Exchange::kRead:
            return "read";
        case Exchange::kSend:
            return "send";
        case Exchange::kMonitor:
            return "monitor";
    }
    return "";
}

// A fault: the exchange it goes into, how kvsim misbehaves there, and the kind of failure the
// program must report for it.
struct Fault {
    const char* name;
    Exchange exchange;
    std::vector<std::string> kvsim_options;
    SerialFaultKind expected;
};

// Injected in turn, one every kFaultEvery exchanges.
const std::vector<Fault> kFaults = {
    {"silence", Exchange::kFind, {"--misbehave", "silence"}, SerialFaultKind::kNoReply},
    {"garbage", Exchange::kFind, {"--misbehave", "garbage"}, SerialFaultKind::kGarbledReply},
    {"short dump", Exchange::kRead, {"--misbehave", "short-dump"}, SerialFaultKind::kShortDump},
    {"differing dumps",
     Exchange::kRead,
     {"--misbehave", "differing-dumps"},
     SerialFaultKind::kDumpsDiffer},
    {"hang-up", Exchange::kRead, {"--misbehave", "hang-up-mid-dump"}, SerialFaultKind::kHungUp},
    {"pulled out", Exchange::kRead, {"--remove-mid-dump"}, SerialFaultKind::kDeviceRemoved},
    {"pulled out", Exchange::kSend, {"--remove-mid-send"}, SerialFaultKind::kDeviceRemoved},
};

// The fault of cycle `cycle` (from 0), if one of its exchanges is a tenth.
const Fault* FaultOfCycle(int cycle) {
    const int before = cycle * kExchangesPerCycle / kFaultEvery;
    const int through = (cycle + 1) * kExchangesPerCycle / kFaultEvery;
    return through > before ? &kFaults[static_cast<std::size_t>(before) % kFaults.size()] : nullptr;
}

// What an exchange reported. A monitor's second without a reading is a failure of no fault kind.
struct Outcome {
    bool failed = false;
    SerialFault fault;
    std::string reason;
    int readings = 0;  // of a monitor's second
};

Outcome FailedWith(const SerialFault& fault) {
    return Outcome{true, fault, FaultReason(fault)};
}

// The process's own figures, from /proc.
struct Sample {
    int cycle = 0;
    double rss_mb = 0.0;
    int descriptors = 0;
    int threads = 0;
};

long StatusField(const char* name) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(name) + ":";
    while (std::getline(in, line)) {
        if (line.starts_with(prefix)) {
            return std::stol(line.substr(prefix.size()));
        }
    }
    return -1;
}

// Open descriptors, not counting the one that lists them.
int DescriptorCount() {
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) {
        return -1;
    }
    const std::string own = std::to_string(dirfd(dir));
    int count = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        count += name != "." && name != ".." && name != own ? 1 : 0;
    }
    closedir(dir);
    return count;
}

Sample TakeSample(int cycle) {
    return Sample{cycle, static_cast<double>(StatusField("VmRSS")) / 1024.0, DescriptorCount(),
                  static_cast<int>(StatusField("Threads"))};
}

void PrintSample(const char* label, const Sample& sample) {
    std::printf("%-22s cycle %4d: RSS %7.2f MB, %3d descriptors, %2d threads\n", label,
                sample.cycle, sample.rss_mb, sample.descriptors, sample.threads);
    std::fflush(stdout);
}

// The program's side of the line: its settings store, driver and connection, and the monitor.
class CSoak {
public:
    explicit CSoak(const std::string& link)
        : link_(port_, store_),
          connection_(
              store_, link_, feedback_,
              SerialDeviceSource{[] { return std::vector<std::string>{}; }, SerialDeviceExists}) {
        PointAt(link);
        RememberConnection(store_, {kHostLink, kBaud9600Code, kHostCommCode});
        ResetToDefaults(record_, kModelKv8);  // its host link is 9600 N-8-1
    }

    // COM1 now reaches the device at `link`.
    void PointAt(const std::string& link) {
        store_.WriteProfileString(kSerialDeviceMapSection, ComPortName(kHostLink.port), link);
    }

    Outcome Run(Exchange exchange, const CKvsim_Readings_Process& kvsim) {
        switch (exchange) {
            case Exchange::kFind:
                return connection_.Find(kModelKv8) ? Outcome{} : SearchFailure();
            case Exchange::kRead:
                return Transfer(connection_.ReadParameters(kModelKv8, record_));
            case Exchange::kSend:
                return Transfer(connection_.SendParameters(kModelKv8, record_));
            case Exchange::kMonitor:
                return Monitor(kvsim);
        }
        return {};
    }

private:
    Outcome SearchFailure() const {
        return FailedWith(connection_.PortFaults()[static_cast<std::size_t>(kHostLink.port - 1)]);
    }
    Outcome Transfer(TransferResult result) const {
        switch (result) {
            case TransferResult::kNotFound:
                return SearchFailure();
            case TransferResult::kFailed:
                return FailedWith(link_.LastFault());
            case TransferResult::kDone:
                break;
        }
        return {};
    }

    // A second of readings at the remembered connection, decoded by the record read.
    Outcome Monitor(const CKvsim_Readings_Process& kvsim) {
        std::atomic<int> readings{0};
        std::optional<SerialFault> lost;
        std::mutex lost_lock;
        CMonitor_Thread monitor([this](int32_t number) { return DevicePathOfPort(store_, number); },
                                [&readings](std::vector<TimedPacket> packets) {
                                    readings += static_cast<int>(packets.size());
                                },
                                [&](const SerialFault& fault) {
                                    std::lock_guard<std::mutex> hold(lost_lock);
                                    lost = fault;
                                });
        if (!monitor.Start(RememberedConnection(store_).port, record_, kModelKv8)) {
            return FailedWith(monitor.OpenFault());
        }
        for (int press = 0; press < kPressesPerSecond; ++press) {
            kvsim.Tell("press all");
            std::this_thread::sleep_for(kPressInterval);
        }
        monitor.Stop();
        std::lock_guard<std::mutex> hold(lost_lock);
        if (lost) {
            return FailedWith(*lost);
        }
        if (readings == 0) {
            return Outcome{true, SerialFault{}, "no reading came in a second"};
        }
        Outcome outcome;
        outcome.readings = readings;
        return outcome;
    }

    CMemory_Settings_Store store_;
    CRS232 port_;
    CRS232_Link link_;
    CSilent_Feedback feedback_;
    CKv_Connection connection_;
    PARAM_KV record_{};
};

// One row of the reasons' table, for a fault injected and a reason reported.
struct ReasonRow {
    int count = 0;
    bool match = false;
};

int ParseCycles(int argc, char** argv) {
    if (argc == 1) {
        return kDefaultCycles;
    }
    char* end = nullptr;
    const long cycles = argc == 2 ? std::strtol(argv[1], &end, 10) : 0;
    return end != nullptr && *end == '\0' && cycles > 0 && cycles < 100000
               ? static_cast<int>(cycles)
               : 0;
}

// The run, with kvsim in `dir` and a misbehaving one in `fault_dir` for each fault; true when
// every reason matched.
bool Soak(int cycles, const std::string& dir, const std::string& fault_dir) {
    // Readings go on through the exchanges, so that the monitor's presses are answered.
    const CKvsim_Readings_Process kvsim(dir, "", "9600-N-8-1", {"--readings-in-exchanges"});
    CSoak soak(kvsim.Link());

    // Warm-up: the cycles until every fault has come once.
    const int warm_up =
        std::min(cycles, static_cast<int>((kFaults.size() * kFaultEvery + kExchangesPerCycle - 1) /
                                          kExchangesPerCycle));
    std::printf(
        "%d cycles of find, read, send and 1 s of monitoring against kvsim at 9600 N-8-1, "
        "a fault in one exchange of %d; warm-up %d cycles\n",
        cycles, kFaultEvery, warm_up);
    const Sample start = TakeSample(0);
    PrintSample("start", start);
    std::vector<Sample> samples{start};
    Sample baseline = start;

    std::map<std::pair<std::string, std::string>, ReasonRow> reasons;
    std::vector<double> clean_ms;  // cycles without a fault
    std::vector<double> fault_ms;
    std::vector<double> readings;  // of each fault-free monitor's second
    bool all_match = true;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const Fault* fault = FaultOfCycle(cycle);
        const BenchClock::time_point begin = BenchClock::now();
        for (const Exchange exchange : kCycle) {
            const bool injected = fault != nullptr && fault->exchange == exchange;
            std::optional<CKvsim_Readings_Process> faulty;
            if (injected) {
                faulty.emplace(fault_dir, "", "9600-N-8-1", fault->kvsim_options);
                soak.PointAt(faulty->Link());
            }
            const Outcome outcome = soak.Run(exchange, injected ? *faulty : kvsim);
            if (injected) {
                soak.PointAt(kvsim.Link());
            }
            if (!injected && !outcome.failed) {
                if (exchange == Exchange::kMonitor) {
                    readings.push_back(outcome.readings);
                }
                continue;  // counted below, with the fault-free exchanges
            }
            const std::string name =
                std::string(injected ? fault->name : "none") + " (" + ExchangeName(exchange) + ")";
            const bool match = injected ? outcome.failed && outcome.fault.kind == fault->expected
                                        : !outcome.failed;
            ReasonRow& row = reasons[{name, outcome.failed ? outcome.reason : "(succeeded)"}];
            ++row.count;
            row.match = match;
            if (!match) {
                all_match = false;
                std::printf("cycle %d, %s: injected %s, reported: %s\n", cycle,
                            ExchangeName(exchange), name.c_str(),
                            outcome.failed ? outcome.reason.c_str() : "success");
            }
        }
        const double ms = BenchMs(BenchClock::now() - begin).count();
        (fault != nullptr ? fault_ms : clean_ms).push_back(ms);
        const int done = cycle + 1;
        if (done == warm_up) {
            baseline = TakeSample(done);
            PrintSample("baseline after warm-up", baseline);
        }
        if (done % kSampleEvery == 0 || done == cycles) {
            samples.push_back(TakeSample(done));
            PrintSample(done == cycles ? "end" : "", samples.back());
        }
    }
    const int clean_exchanges = static_cast<int>(clean_ms.size()) * kExchangesPerCycle +
                                static_cast<int>(fault_ms.size()) * (kExchangesPerCycle - 1);
    int clean_failed = 0;
    for (const auto& [key, row] : reasons) {
        clean_failed += key.first.starts_with("none") ? row.count : 0;
    }

    std::printf("\nreasons: injected, count, match, reported\n");
    std::printf("  %-22s %5d  %-3s  %s\n", "none", clean_exchanges - clean_failed, "yes",
                "(succeeded)");
    for (const auto& [key, row] : reasons) {
        std::printf("  %-22s %5d  %-3s  %s\n", key.first.c_str(), row.count,
                    row.match ? "yes" : "NO", key.second.c_str());
    }

    if (!readings.empty()) {
        std::printf("readings in a fault-free monitor's second: median %.0f, fewest %.0f\n",
                    Median(readings), *std::min_element(readings.begin(), readings.end()));
    }

    std::printf("\ncycle times (ms): %zu without a fault, %zu with one\n", clean_ms.size(),
                fault_ms.size());
    double max_ratio = 0.0;
    if (!clean_ms.empty()) {
        const double first = clean_ms.front();
        const double slowest = *std::max_element(clean_ms.begin(), clean_ms.end());
        max_ratio = slowest / first;
        std::printf(
            "  without a fault: first %.1f, median %.1f, max %.1f, min %.1f; max / first %.3f\n",
            first, Median(clean_ms), slowest, *std::min_element(clean_ms.begin(), clean_ms.end()),
            max_ratio);
    }
    if (!fault_ms.empty()) {
        std::printf("  with a fault:    median %.1f, max %.1f\n", Median(fault_ms),
                    *std::max_element(fault_ms.begin(), fault_ms.end()));
    }

    const Sample& end = samples.back();
    double rss_drift = 0.0;
    bool counts_flat = true;
    for (const Sample& sample : samples) {
        if (sample.cycle >= baseline.cycle) {
            rss_drift = std::max(rss_drift, std::abs(sample.rss_mb - baseline.rss_mb));
        }
        counts_flat = counts_flat && sample.descriptors == start.descriptors &&
                      sample.threads == start.threads;
    }
    const bool rss_flat = rss_drift <= kRssAllowanceMb;
    const bool time_flat = max_ratio <= kSlowestRatio;
    std::printf(
        "\nRSS: start %.2f MB, baseline %.2f MB (after the %d warm-up cycles), end %.2f MB; "
        "largest distance from the baseline %.2f MB (at most %.1f)\n",
        start.rss_mb, baseline.rss_mb, baseline.cycle, end.rss_mb, rss_drift, kRssAllowanceMb);
    if (kUnderAddressSanitizer) {
        std::printf(
            "  (under AddressSanitizer the memory line holds only with "
            "ASAN_OPTIONS=quarantine_size_mb=0:thread_local_quarantine_size_kb=0)\n");
    }
    std::printf("descriptors %d -> %d, threads %d -> %d (start -> end; every sample %s)\n",
                start.descriptors, end.descriptors, start.threads, end.threads,
                counts_flat ? "the same" : "NOT the same");
    std::printf("slowest fault-free cycle %.3f times the first (at most %.1f)\n", max_ratio,
                kSlowestRatio);
    std::printf("verdict: %s; reasons %s\n",
                rss_flat && counts_flat && time_flat ? "a flat line" : "NOT a flat line",
                all_match ? "all match" : "DO NOT all match");
    return all_match;
}

}  // namespace

int main(int argc, char** argv) {
    const int cycles = ParseCycles(argc, argv);
    if (cycles == 0) {
        std::fprintf(stderr, "usage: bench_soak [cycles]\n");
        return 2;
    }
    char dir_template[] = "/tmp/bench_soak_XXXXXX";
    if (mkdtemp(dir_template) == nullptr) {
        return 1;
    }
    const std::string dir = dir_template;
    const std::string fault_dir = dir + "/fault";
    mkdir(fault_dir.c_str(), 0700);
    const bool all_match = Soak(cycles, dir, fault_dir);
    rmdir(fault_dir.c_str());
    rmdir(dir.c_str());
    return all_match ? 0 : 1;
}
