// Start-up: the time from starting a program to its window being mapped, and its peak memory
// by then, for the program against a bare Qt window with a 9 x 10 table. The two start in
// turn on a private Xvfb, each with a fresh settings folder; the figures are the medians.
// Usage: bench_startup [RUNS [PROGRAM [BARE_WINDOW]]] (default 15 of each, the program and the
// bare window of this build): an installed program or another yardstick can take their places.

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTargetRatio = 1.2;
constexpr auto kMapTimeout = std::chrono::seconds(20);

// A private X server, so that no other client and no window manager takes part.
struct Xvfb {
    pid_t pid = -1;
    std::string display;
};

Xvfb StartXvfb() {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        return {};
    }
    Xvfb server;
    server.pid = fork();
    if (server.pid == 0) {
        close(pipe_ends[0]);
        const std::string fd = std::to_string(pipe_ends[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", nullptr);
        _exit(127);
    }
    close(pipe_ends[1]);
    // The number may come in pieces: the server fails when its line end finds the pipe closed.
    std::string number;
    char c = 0;
    while (read(pipe_ends[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(pipe_ends[0]);
    if (number.empty()) {
        return {};
    }
    server.display = ":" + number;
    return server;
}

struct Run {
    double milliseconds = -1;
    double cpu_milliseconds = 0;  // user and system time by then: steadier on a busy machine
    long peak_kib = 0;
};

// Starts the program, waits for its first top-level window to be mapped, and ends it.
Run TimeToMappedWindow(Display* display, const std::string& program,
                       const std::filesystem::path& home) {
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    XSync(display, True);  // events of the run before are dropped
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        execl(program.c_str(), program.c_str(), nullptr);
        _exit(127);
    }
    Run run;
    pollfd x_events{ConnectionNumber(display), POLLIN, 0};
    while (run.milliseconds < 0 && Clock::now() - start < kMapTimeout) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                run.milliseconds =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                break;
            }
        }
        if (run.milliseconds < 0) {
            poll(&x_events, 1, 50);
        }
    }
    kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.peak_kib = usage.ru_maxrss;
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    run.cpu_milliseconds = ms(usage.ru_utime) + ms(usage.ru_stime);
    return run;
}

template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    if (runs < 1 || argc > 4) {
        std::fprintf(stderr, "usage: bench_startup [RUNS [PROGRAM [BARE_WINDOW]]]\n");
        return 2;
    }
    const Xvfb server = StartXvfb();
    if (server.pid < 0 || server.display.empty()) {
        std::fprintf(stderr, "bench_startup: Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", server.display.c_str(), 1);
    Display* display = XOpenDisplay(server.display.c_str());
    if (display == nullptr) {
        std::fprintf(stderr, "bench_startup: cannot open display %s\n", server.display.c_str());
        kill(server.pid, SIGTERM);
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("bench_startup." + std::to_string(getpid()));

    const std::string programs[2] = {argc > 2 ? argv[2] : KV_PROGRAM_PATH,
                                     argc > 3 ? argv[3] : BARE_WINDOW_PATH};
    std::vector<double> times[2];
    std::vector<long> peaks[2];
    std::vector<double> cpu[2];
    bool failed = false;
    // A first start of each, not counted, so that both find the libraries in the page cache.
    for (const std::string& program : programs) {
        TimeToMappedWindow(display, program, home);
    }
    for (int round = 0; round < runs && !failed; ++round) {
        for (int which = 0; which < 2; ++which) {
            const Run run = TimeToMappedWindow(display, programs[which], home);
            if (run.milliseconds < 0) {
                std::fprintf(stderr, "bench_startup: %s mapped no window\n",
                             programs[which].c_str());
                failed = true;
                break;
            }
            times[which].push_back(run.milliseconds);
            peaks[which].push_back(run.peak_kib);
            cpu[which].push_back(run.cpu_milliseconds);
        }
    }
    XCloseDisplay(display);
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
    std::filesystem::remove_all(home);
    if (failed) {
        return 1;
    }

    const double program_ms = Median(times[0]);
    const double bare_ms = Median(times[1]);
    const long program_kib = Median(peaks[0]);
    const long bare_kib = Median(peaks[1]);
    std::printf("start-up to the mapped window, median of %d, alternated, on Xvfb\n", runs);
    std::printf("  program           %7.1f ms   peak RSS %6ld KiB   CPU %5.1f ms\n", program_ms,
                program_kib, Median(cpu[0]));
    std::printf("  bare Qt window    %7.1f ms   peak RSS %6ld KiB   CPU %5.1f ms\n", bare_ms,
                bare_kib, Median(cpu[1]));
    const double ratio = program_ms / bare_ms;
    std::printf(
        "  ratio             %7.2f      peak RSS %.2f       CPU %.2f   (target: time at most %.1f) "
        " "
        "%s\n",
        ratio, static_cast<double>(program_kib) / static_cast<double>(bare_kib),
        Median(cpu[0]) / Median(cpu[1]), kTargetRatio, ratio <= kTargetRatio ? "met" : "NOT MET");
    return 0;
}
