#pragma once

// kvsim in a child process of a benchmark: started with the options given, its standard output
// to a file (or nowhere), ended with SIGTERM when this goes. The benchmarks' kvsim processes are
// built on it.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

class CKvsim_Child {
public:
    // KVSIM_PATH with `options`; its standard output goes to `out`.
    explicit CKvsim_Child(std::vector<std::string> options, const std::string& out = "/dev/null") {
        std::vector<std::string> words = {KVSIM_PATH};
        words.insert(words.end(), options.begin(), options.end());
        pid_ = fork();
        if (pid_ == 0) {
            const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) {
                _exit(127);
            }
            std::vector<char*> argv;
            for (std::string& word : words) {
                argv.push_back(word.data());
            }
            argv.push_back(nullptr);
            execv(KVSIM_PATH, argv.data());
            _exit(127);
        }
    }
    ~CKvsim_Child() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    CKvsim_Child(const CKvsim_Child&) = delete;
    CKvsim_Child& operator=(const CKvsim_Child&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // Waits until kvsim has made `path` (its link, its control FIFO); false after `limit`.
    static bool WaitFor(const std::string& path, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        struct stat info {};
        while (stat(path.c_str(), &info) != 0) {
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

private:
    pid_t pid_ = -1;
};
