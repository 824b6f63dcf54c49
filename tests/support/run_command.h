#pragma once

#include <string>
#include <vector>

// Runs a program to its end and collects what it printed.
struct CommandResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args);
