// The Monitor Readings window under a flood, against kvctl monitor on the same flood: the share
// of a core and the resident memory of each process, read from /proc over the same time after
// the flood starts. The program is the application as main() builds it, in a process of its
// own, with the window open and plotting; it needs a display (xvfb-run -a). Then the memory a
// reading kept for Save as CSV costs, at the cap of a million.
// Usage: bench_monitor_window [SECONDS] [BAUD] (default 30 s at 19200 baud).

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/kv_interface_setup_app.h"
#include "app/main_frame.h"
#include "kvsim_readings_process.h"
#include "readings/reading_history.h"
#include "settings/qt_settings_store.h"
#include "settings/user_settings.h"
#include "setup/code_tables.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"
#include "trace/qt_serial_trace.h"
#include "view/kv_interface_setup_view.h"
#include "view/monitor_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds of CPU a process has used, user and system.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may hold blanks.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    for (int k = 3; k <= 15 && fields >> field; ++k) {
        if (k == 14) {
            user = std::stoull(field);
        } else if (k == 15) {
            system = std::stoull(field);
        }
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A line of /proc/PID/status in MB: "VmRSS", "VmHWM".
double StatusMb(pid_t pid, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string prefix = std::string(name) + ":";
    while (std::getline(in, line)) {
        if (line.starts_with(prefix)) {
            return std::stod(line.substr(prefix.size())) / 1024.0;
        }
    }
    return 0.0;
}

struct Figures {
    bool ran = false;
    double seconds = 0.0;
    double cpu_percent = 0.0;
    double rss_start = 0.0;
    double rss_end = 0.0;
    double rss_peak = 0.0;
    unsigned long readings = 0;  // sent by kvsim while measured
};

// Measures `pid` from the moment the flood starts, for `seconds`.
Figures Measure(pid_t pid, const CKvsim_Readings_Process& sim, int seconds) {
    Figures figures;
    unsigned long sent_before = 0;
    unsigned long lost = 0;
    sim.SentCount(sent_before, lost);
    figures.rss_start = StatusMb(pid, "VmRSS");
    const double cpu_start = CpuSeconds(pid);
    const Clock::time_point start = Clock::now();
    sim.Tell("flood on");
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.cpu_percent = 100.0 * (CpuSeconds(pid) - cpu_start) / figures.seconds;
    figures.rss_end = StatusMb(pid, "VmRSS");
    figures.rss_peak = StatusMb(pid, "VmHWM");
    sim.Tell("flood off");
    unsigned long sent_after = 0;
    sim.SentCount(sent_after, lost);
    figures.readings = sent_after - sent_before;
    figures.ran = true;
    return figures;
}

// The child: the program as main() starts it, with the setup file open, the link as its only
// port and the connection remembered; it opens Monitor Readings and writes '1' to `ready` once
// the window holds the port ('0' when it cannot).
[[noreturn]] void RunProgram(const std::string& setup, const std::string& link, int baud,
                             int ready) {
    int argc = 1;
    char name[] = "kv-interface-setup";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(kSettingsOrganisation));
    QApplication::setApplicationName(QString::fromLatin1(kSettingsApplication));
    {
        CQt_Settings_Store store;
        store.WriteProfileString("SerialDeviceMap", "COM1", link);
        store.WriteProfileString("Settings", "InstalledPorts", std::string(24, '1'));
        store.WriteProfileString("Settings", "UsePorts", "1" + std::string(23, '0'));
        store.WriteProfileInt("Settings", "ComPort", 1);
        store.WriteProfileInt("Settings", "BaudRate", baud);
    }
    InstallSerialTrace();
    CKv_Interface_SetupApp app;
    if (!app.InitInstance({QString::fromLatin1(name), QString::fromStdString(setup)})) {
        _exit(1);
    }
    QTimer::singleShot(0, [&app, ready] {
        app.Frame()->RunCommand(Command::kMonitorReadings);
        const CMonitor_Window* monitor = app.Frame()->View()->MonitorWindow();
        const char held = monitor != nullptr && monitor->Holding() ? '1' : '0';
        (void)!write(ready, &held, 1);
    });
    QApplication::exec();
    _exit(0);
}

Figures MeasureProgram(const std::string& dir, const std::string& setup, int baud, int seconds) {
    const std::string host = std::to_string(baud) + "-N-8-1";
    const CKvsim_Readings_Process sim(dir, setup, host, {"--nominal", "2.5"});
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipe_ends[0]);
        RunProgram(setup, sim.Link(), baud, pipe_ends[1]);
    }
    close(pipe_ends[1]);
    char held = '0';
    const bool answered = read(pipe_ends[0], &held, 1) == 1;
    close(pipe_ends[0]);
    Figures figures;
    if (answered && held == '1') {
        // kvsim keeps quiet for 3 s after the find's last command; the window settles.
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        figures = Measure(pid, sim, seconds);
    } else {
        std::fprintf(stderr, "the program's monitor did not hold the port\n");
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return figures;
}

Figures MeasureKvctl(const std::string& dir, const std::string& setup, int baud, int seconds) {
    const std::string host = std::to_string(baud) + "-N-8-1";
    const CKvsim_Readings_Process sim(dir, setup, host, {"--nominal", "2.5"});
    const std::string err = dir + "/kvctl.err";
    const std::string out = dir + "/kvctl.out";
    const pid_t pid = fork();
    if (pid == 0) {
        freopen(out.c_str(), "w", stdout);
        freopen(err.c_str(), "w", stderr);
        const std::string duration = std::to_string(seconds + 30);
        execl(KVCTL_PATH, KVCTL_PATH, "monitor", "--setup", setup.c_str(), "--duration",
              duration.c_str(), nullptr);
        _exit(127);
    }
    Figures figures;
    for (int k = 0; k < 300 && !figures.ran; ++k) {
        std::ifstream in(err);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        if (text.find("Monitoring") != std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            figures = Measure(pid, sim, seconds);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    if (!figures.ran) {
        std::fprintf(stderr, "kvctl monitor did not start\n");
    }
    kill(pid, SIGINT);
    waitpid(pid, nullptr, 0);
    std::remove(err.c_str());
    std::remove(out.c_str());
    return figures;
}

void Print(const char* who, const Figures& figures) {
    std::printf(
        "  %-14s CPU %6.2f%% of a core; RSS %.1f MB at the flood's start, %.1f MB at its "
        "end (%+.0f bytes a reading), peak %.1f MB\n",
        who, figures.cpu_percent, figures.rss_start, figures.rss_end,
        (figures.rss_end - figures.rss_start) * 1048576.0 /
            static_cast<double>(figures.readings > 0 ? figures.readings : 1),
        figures.rss_peak);
}

// What a million kept readings of a flood cost in this process.
void MeasureHistory() {
    const double before = StatusMb(getpid(), "VmRSS");
    CReading_History history;
    LogClock::time_point when = LogClock::now();
    char bytes[32];
    char value[16];
    for (std::size_t k = 0; k < CReading_History::kKept; ++k) {
        if (k % 3 == 0) {
            when += std::chrono::milliseconds(20);
        }
        const int row = 1 + static_cast<int>(k % 9);
        std::snprintf(value, sizeof value, "%.4f", 2.5 + static_cast<double>(k % 23) / 10000.0);
        std::snprintf(bytes, sizeof bytes, "%02d,%10s\r", row, value);
        DecodedPacket packet;
        packet.row = row;
        packet.channel = row;
        packet.has_value = true;
        packet.value_text = value;
        packet.bytes = bytes;
        history.Add(when, packet);
    }
    const double after = StatusMb(getpid(), "VmRSS");
    std::printf(
        "history at its cap: %zu readings of 14 bytes kept in %.1f MB, %.1f bytes a "
        "reading\n",
        history.Size(), after - before,
        (after - before) * 1048576.0 / static_cast<double>(history.Size()));
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const int baud = argc > 2 ? std::atoi(argv[2]) : 19200;
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "bench_monitor_window needs a display: run it under xvfb-run -a\n");
        return 1;
    }
    char dir_template[] = "/tmp/bench_monitor_window_XXXXXX";
    const std::string dir = mkdtemp(dir_template);
    // The settings of both processes in a folder of the benchmark's own.
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    // Every channel names itself, so that every reading has its channel and its place in the
    // plot.
    PARAM_KV record;
    ResetToDefaults(record, kModelKv8);
    for (int row = 1; row <= 9; ++row) {
        record.chan_id_kind[row - 1] = kChanIdNumber;
        record.output_order[row - 1] = kOrderIdMeas;
    }
    NormalizeParams(record, kModelKv8);
    const std::string setup = dir + "/flood.vlmw_kv";
    WriteSetupFile(setup, record);

    const Figures program = MeasureProgram(dir, setup, baud, seconds);
    const Figures kvctl = MeasureKvctl(dir, setup, baud, seconds);
    std::printf("flood at %d baud for %d s, %.0f readings/s:\n", baud, seconds,
                static_cast<double>(program.readings) / program.seconds);
    Print("the program:", program);
    Print("kvctl monitor:", kvctl);
    if (program.ran && kvctl.ran && kvctl.cpu_percent > 0.0) {
        std::printf("  the window costs %.1f times kvctl's CPU\n",
                    program.cpu_percent / kvctl.cpu_percent);
    }
    MeasureHistory();
    std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
