#pragma once

// What the benchmarks that run against kvsim share: the simulator in a child process, the wire
// time of bytes on a line, and the median of the rounds.

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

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

// kvsim at a host link, on a link in a folder of its own; stopped when this goes.
class CKvsim_Process {
public:
    explicit CKvsim_Process(const char* host_link) {
        char folder_template[] = "/tmp/kv-bench-XXXXXX";
        if (mkdtemp(folder_template) == nullptr) {
            return;
        }
        folder_ = folder_template;
        link_ = folder_ + "/kv";
        pid_ = fork();
        if (pid_ == 0) {
            if (freopen("/dev/null", "w", stdout) == nullptr) {
                _exit(127);
            }
            execl(KVSIM_PATH, KVSIM_PATH, "--link", link_.c_str(), "--host", host_link, nullptr);
            _exit(127);
        }
        struct stat info {};
        for (int i = 0; i < 2000 && stat(link_.c_str(), &info) != 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~CKvsim_Process() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (!folder_.empty()) {
            rmdir(folder_.c_str());
        }
    }
    CKvsim_Process(const CKvsim_Process&) = delete;
    CKvsim_Process& operator=(const CKvsim_Process&) = delete;

    bool Running() const { return pid_ > 0; }
    const std::string& Link() const { return link_; }

private:
    std::string folder_;
    std::string link_;
    pid_t pid_ = -1;
};
