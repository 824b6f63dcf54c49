#pragma once

#include <string>

// A serial line on which nothing arrives, for the read-wait benchmark.
class CSilent_Line {
public:
    // The device named, or where none is named and the system has them, a new pseudo-terminal.
    explicit CSilent_Line(const std::string& device);
    ~CSilent_Line();
    CSilent_Line(const CSilent_Line&) = delete;
    CSilent_Line& operator=(const CSilent_Line&) = delete;

    // Empty when there is none.
    const std::string& Device() const { return device_; }

private:
    std::string device_;
    int master_ = -1;
};

// Processor time the process has used, user and system, in seconds.
double ProcessCpuSeconds();
