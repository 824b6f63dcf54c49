#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A program that runs beside a test (a simulator, for example) and is stopped at the end.
class CBackground_Process {
public:
    CBackground_Process() = default;
    ~CBackground_Process();
    CBackground_Process(const CBackground_Process&) = delete;
    CBackground_Process& operator=(const CBackground_Process&) = delete;

    // Starts the program with its output going to `output_path`.
    bool Start(const std::string& program, const std::vector<std::string>& args,
               const std::string& output_path);
    // Waits, a generous while, for a path to appear (a link the program makes when ready).
    bool WaitForPath(const std::string& path) const;
    // Whether the program ended on its own; waits at most a generous while for that.
    bool WaitForExit();
    // Stops the program (SIGTERM) and waits for it.
    void Stop();

private:
    pid_t pid_ = -1;
};
