// kvsim: a simulator of the Tallwyn Kv interface on a pseudo-terminal.

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "kv_simulator.h"
#include "pty_port.h"
#include "reading_control.h"
#include "setup/code_tables.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"
#include "sim_runner.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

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
    "  --reading-every MS      a reading of the sending channels in turn every MS milliseconds\n"
    "  --control FIFO          commands, one a line: press CHANNEL|all, flood on|off,\n"
    "                          nominal VALUE, count, pull-out\n"
    "  --flood                 readings at the line's full rate\n"
    "The line:\n"
    "  --readings-in-exchanges readings go on while commands are answered (else they stop\n"
    "                          for 3 s after each command)\n"
    "  --reading-in-reply      a reading goes out between \"<@:B\" and its answer\n"
    "  --latency MS            bytes reach the program in batches every MS milliseconds, as\n"
    "                          through a USB adapter\n"
    "The adapter pulled out (its link goes, the device closes):\n"
    "  --remove-mid-dump       part way through the first dump of a read\n"
    "  --remove-mid-send       part way through the first setup image received\n"
    "                          (or at once with \"pull-out\" on the control FIFO)\n"
    "  --back-after MS         the link comes back MS milliseconds later at a new\n"
    "                          pseudo-terminal (else kvsim ends once pulled out)\n";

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
    LineOptions line;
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
        if (name == "--readings-in-exchanges") {
            options.line.readings_in_exchanges = true;
            continue;
        }
        if (name == "--reading-in-reply") {
            options.line.reading_in_reply = true;
            continue;
        }
        if (name == "--remove-mid-dump") {
            options.config.remove_mid_dump = true;
            continue;
        }
        if (name == "--remove-mid-send") {
            options.config.remove_mid_send = true;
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
        } else if (name == "--latency") {
            if (!ParseMilliseconds(value, options.line.latency)) {
                return false;
            }
        } else if (name == "--back-after") {
            if (!ParseMilliseconds(value, options.line.back_after)) {
                return false;
            }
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
    CSim_Runner runner(port, simulator, readings, options.line, log);
    return runner.Run();
}
