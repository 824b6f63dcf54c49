// kvsim: a simulator of the Tallwyn Kv interface on a pseudo-terminal.

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "kv_simulator.h"
#include "pty_port.h"
#include "setup/code_tables.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// Output leaves in slices of this length of line time, as a UART would send it.
constexpr std::chrono::milliseconds kOutputSlice{5};

const char* const kUsage =
    "usage: kvsim --link PATH [options]\n"
    "  --link PATH             make PATH a link to the simulated serial device\n"
    "  --model kv4|kv8         the interface model (default kv8)\n"
    "  --host RATE-P-D-S       host link, e.g. 9600-N-8-1 (default: the setup's host link)\n"
    "  --setup FILE            setup file that the interface holds at start\n"
    "  --model-number TEXT     banner values\n"
    "  --serial-number TEXT\n"
    "  --firmware-version TEXT\n"
    "  --firmware-date TEXT\n"
    "  --log FILE              write every command received to FILE\n"
    "  --misbehave KIND        silence, garbage, short-dump, differing-dumps, wrong-echo,\n"
    "                          missing-banner-line or hang-up-mid-dump\n";

volatile sig_atomic_t g_stop = 0;

void OnStopSignal(int) {
    g_stop = 1;
}

struct Options {
    std::string link;
    std::string setup_file;
    std::string log_file;
    std::string host;
    SimConfig config;
};

int Usage() {
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const std::string value = argv[++i];
        if (name == "--link") {
            options.link = value;
        } else if (name == "--model" && (value == "kv4" || value == "kv8")) {
            options.config.kv4 = value == "kv4";
        } else if (name == "--host") {
            options.host = value;
        } else if (name == "--setup") {
            options.setup_file = value;
        } else if (name == "--model-number") {
            options.config.model_number = value;
        } else if (name == "--serial-number") {
            options.config.serial_number = value;
        } else if (name == "--firmware-version") {
            options.config.firmware_version = value;
        } else if (name == "--firmware-date") {
            options.config.firmware_date = value;
        } else if (name == "--log") {
            options.log_file = value;
        } else if (name == "--misbehave") {
            if (!ParseMisbehaviour(value, options.config.misbehaviour)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return !options.link.empty();
}

// Time one byte takes on the line: start bit, data bits, parity bit, stop bits.
Clock::duration ByteTime(const SimLine& line) {
    const int bits = 1 + line.data_bits + (line.parity == 'N' ? 0 : 1) + line.stop_bits;
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(bits) / static_cast<double>(line.baud)));
}

class CSim_Runner {
public:
    CSim_Runner(CPty_Port& port, CKv_Simulator& simulator, std::ofstream& log)
        : port_(port), simulator_(simulator), log_(log), start_(Clock::now()) {}

    int Run() {
        while (g_stop == 0) {
            pollfd master{port_.Descriptor(), POLLIN, 0};
            const int result = poll(&master, 1, PollTimeout());
            if (result < 0 && errno != EINTR) {
                return kExitFailure;
            }
            if (result > 0 && (master.revents & POLLIN) != 0) {
                Receive();
            }
            if (!SendDue()) {
                return kExitOk;  // hung up on purpose
            }
        }
        return kExitOk;
    }

private:
    int PollTimeout() const {
        if (output_.empty()) {
            return -1;
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_send_ - Clock::now());
        return wait.count() < 0 ? 0 : static_cast<int>(wait.count());
    }

    void Receive() {
        uint8_t bytes[4096];
        const ssize_t count = read(port_.Descriptor(), bytes, sizeof bytes);
        if (count <= 0) {
            return;
        }
        const auto size = static_cast<std::size_t>(count);
        // As a UART: bytes sent at other settings are noise, not commands.
        if (!port_.SettingsMatch(simulator_.Line())) {
            simulator_.ReceiveNoise();
            Log(std::to_string(size) + " bytes at " + port_.SettingsText() + " ignored (port at " +
                SimLineText(simulator_.Line()) + ")");
            return;
        }
        std::vector<uint8_t> answer = simulator_.Receive(bytes, size);
        for (const std::string& line : simulator_.TakeLog()) {
            Log(line);
        }
        if (simulator_.HangUpPending() && !hang_up_) {
            hang_up_ = true;
            hang_up_after_ = sent_total_ + output_.size() + simulator_.HangUpAt();
        }
        if (output_.empty()) {
            next_send_ = Clock::now();
        }
        byte_time_ = ByteTime(simulator_.Line());
        output_.insert(output_.end(), answer.begin(), answer.end());
    }

    // Sends the slice that is due. False when the line has gone dead.
    bool SendDue() {
        if (hang_up_ && sent_total_ >= hang_up_after_) {
            Log("line hung up");
            port_.Close();
            return false;
        }
        if (output_.empty() || Clock::now() < next_send_) {
            return true;
        }
        std::size_t slice = static_cast<std::size_t>(kOutputSlice / byte_time_);
        slice = std::max<std::size_t>(1, std::min(slice, output_.size()));
        if (hang_up_) {
            slice = std::min(slice, hang_up_after_ - sent_total_);
        }
        std::vector<uint8_t> bytes(output_.begin(), output_.begin() + static_cast<long>(slice));
        const ssize_t written = write(port_.Descriptor(), bytes.data(), bytes.size());
        if (written > 0) {
            output_.erase(output_.begin(), output_.begin() + written);
            sent_total_ += static_cast<std::size_t>(written);
            next_send_ += byte_time_ * written;
        }
        return true;
    }

    void Log(const std::string& line) {
        if (!log_.is_open()) {
            return;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%9.3f ", seconds);
        log_ << stamp << line << '\n' << std::flush;
    }

    CPty_Port& port_;
    CKv_Simulator& simulator_;
    std::ofstream& log_;
    Clock::time_point start_;
    std::deque<uint8_t> output_;
    Clock::time_point next_send_{};
    Clock::duration byte_time_ = ByteTime(SimLine{});
    std::size_t sent_total_ = 0;
    bool hang_up_ = false;
    std::size_t hang_up_after_ = 0;
};

// A real interface runs its host link from its setup: a link given on the command line is
// written into the setup it holds, where the codes can name it.
void NameHostLinkInSetup(const SimLine& line, PARAM_KV& image) {
    const int baud_code = BaudCodeOfRate(line.baud);
    for (int comm_code = 0; comm_code < kHostCommCodeCount; ++comm_code) {
        const CommEntry& comm = kCommTable[comm_code];
        if (baud_code >= 0 && comm.parity == line.parity && comm.data_bits == line.data_bits &&
            comm.stop_bits == line.stop_bits) {
            image.host_baud_code = static_cast<uint8_t>(baud_code);
            image.host_comm_code = static_cast<uint8_t>(comm_code);
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return Usage();
    }
    const int model = options.config.kv4 ? kModelKv4 : kModelKv8;
    PARAM_KV image{};
    ResetToDefaults(image, model);
    if (!options.setup_file.empty() &&
        ReadSetupFile(options.setup_file, image) != SetupReadResult::kAccepted) {
        std::fprintf(stderr, "kvsim: cannot read setup file %s\n", options.setup_file.c_str());
        return kExitFailure;
    }
    if (options.host.empty()) {
        const PortSettings link = CodesToPortSettings(image.host_baud_code, image.host_comm_code);
        options.config.host_link =
            SimLine{link.baud, static_cast<char>(link.parity), link.data_bits, link.stop_bits};
    } else if (!ParseSimLine(options.host, options.config.host_link)) {
        return Usage();
    } else {
        NameHostLinkInSetup(options.config.host_link, image);
    }
    if (options.config.kv4 && options.config.model_number == "KV8-00") {
        options.config.model_number = "KV4-00";
    }
    std::ofstream log;
    if (!options.log_file.empty()) {
        log.open(options.log_file, std::ios::app);
    }

    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    CPty_Port port;
    if (!port.Open(options.config.host_link) || !port.MakeLink(options.link)) {
        std::fprintf(stderr, "kvsim: cannot set up the device at %s\n", options.link.c_str());
        return kExitFailure;
    }
    CKv_Simulator simulator(options.config, image);
    std::printf("kvsim: %s interface at %s on %s, linked from %s\n",
                options.config.kv4 ? "Kv4" : "Kv8", SimLineText(options.config.host_link).c_str(),
                port.DevicePath().c_str(), options.link.c_str());
    std::fflush(stdout);
    CSim_Runner runner(port, simulator, log);
    return runner.Run();
}
