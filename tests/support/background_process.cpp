#include "support/background_process.h"

#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kPatience{20};
constexpr std::chrono::milliseconds kLookInterval{10};

}  // namespace

CBackground_Process::~CBackground_Process() {
    Stop();
}

bool CBackground_Process::Start(const std::string& program, const std::vector<std::string>& args,
                                const std::string& output_path) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        if (!freopen(output_path.c_str(), "w", stdout) ||
            !freopen(output_path.c_str(), "a", stderr)) {
            _exit(127);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid_ > 0;
}

bool CBackground_Process::WaitForPath(const std::string& path) const {
    const auto deadline = Clock::now() + kPatience;
    struct stat info {};
    while (stat(path.c_str(), &info) != 0) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(kLookInterval);
    }
    return true;
}

bool CBackground_Process::WaitForExit() {
    if (pid_ <= 0) {
        return true;
    }
    const auto deadline = Clock::now() + kPatience;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(kLookInterval);
    }
    pid_ = -1;
    return true;
}

void CBackground_Process::Stop() {
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}
