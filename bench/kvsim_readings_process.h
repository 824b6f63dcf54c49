#pragma once

// kvsim sending readings, as the monitor benchmarks run it: on a link in a folder of the
// benchmark's, told what to do through its control FIFO, its count of readings sent read from
// what it prints.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kvsim_child.h"

class CKvsim_Readings_Process {
public:
    // kvsim with the setup file (none when empty) and host link given, and `extra` options; its
    // output in `dir`.
    CKvsim_Readings_Process(const std::string& dir, const std::string& setup,
                            const std::string& host, std::vector<std::string> extra)
        : link_(dir + "/link"), fifo_(dir + "/control"), out_(dir + "/kvsim.out") {
        kvsim_.emplace(Options(setup, host, extra), out_);
        CKvsim_Child::WaitFor(fifo_, std::chrono::seconds(4));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~CKvsim_Readings_Process() {
        kvsim_.reset();
        std::remove(out_.c_str());
        std::remove(fifo_.c_str());
    }
    CKvsim_Readings_Process(const CKvsim_Readings_Process&) = delete;
    CKvsim_Readings_Process& operator=(const CKvsim_Readings_Process&) = delete;

    const std::string& Link() const { return link_; }

    // A line for the control FIFO: "flood on", "count", ...
    void Tell(const char* command) const {
        const int fd = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            const std::string line = std::string(command) + "\n";
            (void)!write(fd, line.data(), line.size());
            close(fd);
        }
    }

    // Asks for the count and reads the last "kvsim: N readings sent, M lost" line.
    bool SentCount(unsigned long& sent, unsigned long& lost) const {
        Tell("count");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::ifstream in(out_);
        std::string line;
        bool found = false;
        while (std::getline(in, line)) {
            found =
                std::sscanf(line.c_str(), "kvsim: %lu readings sent, %lu lost", &sent, &lost) == 2
                    ? true
                    : found;
        }
        return found;
    }

private:
    std::vector<std::string> Options(const std::string& setup, const std::string& host,
                                     const std::vector<std::string>& extra) const {
        std::vector<std::string> options = {"--link", link_, "--host", host, "--control", fifo_};
        if (!setup.empty()) {
            options.insert(options.end(), {"--setup", setup});
        }
        options.insert(options.end(), extra.begin(), extra.end());
        return options;
    }
    std::string link_;
    std::string fifo_;
    std::string out_;
    std::optional<CKvsim_Child> kvsim_;
};
