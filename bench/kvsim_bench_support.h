#pragma once

// What the benchmarks that run against kvsim share: the simulator in a child process, the wire
// time of bytes on a line, and the median of the rounds.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "kvsim_child.h"
#include "setup/port_settings.h"

using BenchClock = std::chrono::steady_clock;
using BenchMs = std::chrono::duration<double, std::milli>;

// Line time of `bytes` bytes: start bit, data bits, parity bit, stop bits.
inline double WireMs(std::size_t bytes, const PortSettings& line) {
    const int bits = 1 + line.data_bits + (line.parity == 'N' ? 0 : 1) + line.stop_bits;
    return 1000.0 * static_cast<double>(bytes) * bits / static_cast<double>(line.baud);
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What a benchmark against kvsim is asked for: "[rounds] [--latency MS] [--readings-every MS]".
struct KvsimBenchOptions {
    int rounds = 5;
    int latency_ms = 0;         // kvsim delivers in batches this far apart, as a USB adapter
    int readings_every_ms = 0;  // kvsim sends a reading this often, through every exchange

    // The line as the figures name it.
    std::string LineText() const {
        std::string text =
            latency_ms > 0 ? "batches every " + std::to_string(latency_ms) + " ms" : "no latency";
        text += readings_every_ms > 0
                    ? ", a reading every " + std::to_string(readings_every_ms) + " ms"
                    : ", no readings";
        return text;
    }
    std::vector<std::string> KvsimArgs() const {
        std::vector<std::string> args;
        if (latency_ms > 0) {
            args.insert(args.end(), {"--latency", std::to_string(latency_ms)});
        }
        if (readings_every_ms > 0) {
            args.insert(args.end(), {"--reading-every", std::to_string(readings_every_ms),
                                     "--readings-in-exchanges"});
        }
        return args;
    }
};

// False, after the usage on standard error, when the arguments are not of that form.
inline bool ParseKvsimBenchOptions(int argc, char** argv, const char* name,
                                   KvsimBenchOptions& options) {
    const auto number = [](const char* text, int& value) {
        char* end = nullptr;
        const long parsed = std::strtol(text, &end, 10);
        value = static_cast<int>(parsed);
        return *text != '\0' && *end == '\0' && parsed > 0 && parsed < 100000;
    };
    bool ok = true;
    for (int i = 1; i < argc && ok; ++i) {
        if (std::strcmp(argv[i], "--latency") == 0 && i + 1 < argc) {
            ok = number(argv[++i], options.latency_ms);
        } else if (std::strcmp(argv[i], "--readings-every") == 0 && i + 1 < argc) {
            ok = number(argv[++i], options.readings_every_ms);
        } else {
            ok = number(argv[i], options.rounds);
        }
    }
    if (!ok) {
        std::fprintf(stderr, "usage: %s [rounds] [--latency MS] [--readings-every MS]\n", name);
    }
    return ok;
}

// kvsim at a host link, on a link in a folder of its own; stopped when this goes.
class CKvsim_Process {
public:
    explicit CKvsim_Process(const char* host_link, std::vector<std::string> extra = {}) {
        char folder_template[] = "/tmp/kv-bench-XXXXXX";
        if (mkdtemp(folder_template) == nullptr) {
            return;
        }
        folder_ = folder_template;
        link_ = folder_ + "/kv";
        std::vector<std::string> options = {"--link", link_, "--host", host_link};
        options.insert(options.end(), extra.begin(), extra.end());
        kvsim_.emplace(options);
        running_ = kvsim_->Started() && CKvsim_Child::WaitFor(link_, std::chrono::seconds(20));
    }
    ~CKvsim_Process() {
        kvsim_.reset();  // kvsim removes its link as it ends
        if (!folder_.empty()) {
            rmdir(folder_.c_str());
        }
    }
    CKvsim_Process(const CKvsim_Process&) = delete;
    CKvsim_Process& operator=(const CKvsim_Process&) = delete;

    bool Running() const { return running_; }
    const std::string& Link() const { return link_; }

private:
    std::string folder_;
    std::string link_;
    std::optional<CKvsim_Child> kvsim_;
    bool running_ = false;
};
