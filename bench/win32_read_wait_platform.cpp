#include <windows.h>

#include "read_wait_platform.h"

// Windows has no pseudo-terminals: the line is a COM port that the caller names.
CSilent_Line::CSilent_Line(const std::string& device) : device_(device) {}

CSilent_Line::~CSilent_Line() = default;

double ProcessCpuSeconds() {
    FILETIME created{}, ended{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    const auto seconds = [](const FILETIME& t) {
        const ULONGLONG ticks = (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
        return static_cast<double>(ticks) / 1e7;  // 100 ns units
    };
    return seconds(kernel) + seconds(user);
}
