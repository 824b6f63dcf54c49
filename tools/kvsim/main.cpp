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
#include "reading_control.h"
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
// After a command the interface answers and sends no reading for this long: long enough for
// the banner and the quiet time the program waits for after it.
constexpr std::chrono::milliseconds kCommandQuiet{3000};
// What the host's input queue holds before bytes are lost (a tty keeps 4096).
constexpr std::size_t kHostRoom = 4000;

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
    "                          missing-banner-line or hang-up-mid-dump\n"
    "Readings at the host link:\n"
    "  --nominal VALUE         the value the readings wander around (default 1.0)\n"
    "  --press CHANNEL|all     whose read switch a press works (default all)\n"
    "  --press-every MS        press it every MS milliseconds; SIGUSR1 presses it once\n"
    "  --continuous-every MS   time between readings of Cont Read (default 100)\n"
    "  --control FIFO          commands, one a line: press CHANNEL|all, flood on|off,\n"
    "                          nominal VALUE, count\n"
    "  --flood                 readings at the line's full rate\n";

volatile sig_atomic_t g_stop = 0;

void OnStopSignal(int) {
    g_stop = 1;
}

void OnPressSignal(int) {
    g_press_requested = 1;
}

struct Options {
    std::string link;
    std::string setup_file;
    std::string log_file;
    std::string host;
    SimConfig config;
    ReadingOptions readings;
};

int Usage() {
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--flood") {
            options.readings.flood = true;
            continue;
        }
        if (i + 1 >= argc) {
            return false;
        }
        const std::string value = argv[++i];
        bool reading_option = false;
        if (TakeReadingOption(name, value, options.readings, reading_option)) {
            continue;
        }
        if (reading_option) {
            return false;
        }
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
    CSim_Runner(CPty_Port& port, CKv_Simulator& simulator, CReading_Control& readings,
                std::ofstream& log)
        : port_(port),
          simulator_(simulator),
          readings_(readings),
          image_(simulator.Image()),
          log_(log),
          start_(Clock::now()) {}

    int Run() {
        while (g_stop == 0) {
            pollfd fds[2] = {{port_.Descriptor(), POLLIN, 0},
                             {readings_.ControlDescriptor(), POLLIN, 0}};
            const int result = poll(fds, fds[1].fd >= 0 ? 2 : 1, PollTimeout());
            if (result < 0 && errno != EINTR) {
                return kExitFailure;
            }
            if (result > 0 && (fds[0].revents & POLLIN) != 0) {
                Receive();
            }
            if (result > 0 && fds[1].fd >= 0 && (fds[1].revents & POLLIN) != 0 &&
                !readings_.ReadControl(Clock::now()).empty()) {
                PrintCount();
            }
            QueueReadings();
            if (!SendDue()) {
                break;  // hung up on purpose
            }
        }
        PrintCount();
        return kExitOk;
    }

private:
    int PollTimeout() const {
        Clock::time_point wake = readings_.NextDue();
        if (!output_.empty()) {
            wake = std::min(wake, next_send_);
        }
        if (wake == Clock::time_point::max()) {
            return -1;
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now());
        return wait.count() < 0 ? 0 : static_cast<int>(std::min<long>(wait.count(), 60000));
    }

    // Readings go out at the host link while no command is being answered, as the interface
    // sends them; a reading that the host has no room for is lost, as on a real line.
    void QueueReadings() {
        const Clock::time_point now = Clock::now();
        std::vector<SimOutput> outputs = readings_.Take(now, output_.size());
        const bool line_free = simulator_.Line() == simulator_.HostLink() &&
                               port_.SettingsMatch(simulator_.Line()) &&
                               now - last_received_ >= kCommandQuiet && !hang_up_;
        for (SimOutput& output : outputs) {
            if (!line_free || port_.HostQueued() + output_.size() > kHostRoom) {
                readings_lost_ += output.readings;
                continue;
            }
            if (output_.empty()) {
                next_send_ = now;
                byte_time_ = ByteTime(simulator_.Line());
            }
            output_.insert(output_.end(), output.bytes.begin(), output.bytes.end());
            reading_ends_.push_back({sent_total_ + output_.size(), output.readings});
        }
    }

    void CountSent() {
        while (!reading_ends_.empty() && reading_ends_.front().first <= sent_total_) {
            readings_sent_ += reading_ends_.front().second;
            reading_ends_.pop_front();
        }
    }

    void PrintCount() {
        std::printf("kvsim: %zu readings sent, %zu lost\n", readings_sent_, readings_lost_);
        std::fflush(stdout);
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
        last_received_ = Clock::now();
        // A command stops the readings: those not yet on the line are not sent.
        if (!reading_ends_.empty()) {
            output_.clear();
            reading_ends_.clear();
        }
        std::vector<uint8_t> answer = simulator_.Receive(bytes, size);
        if (std::memcmp(&image_, &simulator_.Image(), sizeof image_) != 0) {
            image_ = simulator_.Image();
            readings_.SetImage(image_);  // an accepted setup: readings follow it
        }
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
            CountSent();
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
    CReading_Control& readings_;
    PARAM_KV image_;
    Clock::time_point last_received_{};
    std::deque<std::pair<std::size_t, std::size_t>> reading_ends_;  // byte count, readings
    std::size_t readings_sent_ = 0;
    std::size_t readings_lost_ = 0;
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
    struct sigaction press {};
    press.sa_handler = OnPressSignal;
    sigaction(SIGUSR1, &press, nullptr);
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
    CReading_Control readings(options.readings, image, options.config.kv4);
    if (!readings.OpenControl()) {
        std::fprintf(stderr, "kvsim: cannot make the control FIFO %s\n",
                     options.readings.control_path.c_str());
        return kExitFailure;
    }
    CSim_Runner runner(port, simulator, readings, log);
    return runner.Run();
}
