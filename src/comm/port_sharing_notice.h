#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/desktop_windows.h"

// The notice that asks the maker's serial test program to let go of the serial port while
// this program talks to the interface, and to take it back afterwards. The program is found by
// the titles of its windows; a program that does not react is not waited for beyond the pause.
inline constexpr uint32_t kPortNoticeMessage = 0x8065;  // WM_APP + 0x65
inline constexpr uint32_t kReleasePortParam = 1003;
inline constexpr uint32_t kResumePortParam = 1004;
// The titles of the serial test program's windows: this version's, then the older one's.
inline constexpr const char* kSerialTestTitlePrefixes[] = {"Velmorrow LinkProber",
                                                           "Velmorrow Serial Test Program"};
// Time the serial test program gets to close the port after a release notice.
inline constexpr std::chrono::milliseconds kReleaseWait{1000};

// The serial test program's shown windows, of any version.
std::vector<DesktopWindow> FindSerialTestProgramWindows();

class CPort_Sharing_Notice {
public:
    using Sleeper = std::function<void(std::chrono::milliseconds)>;

    CPort_Sharing_Notice();
    // For tests: a sleeper that records the pause instead of taking it.
    explicit CPort_Sharing_Notice(Sleeper sleeper);

    // Before a search, read or send: tells every matching window to release the port and,
    // when one was told, waits for it. Returns whether a window was told.
    bool Release();
    // After the exchange: when a window was told, tells every matching window to take the
    // port back, and forgets that one was told.
    void Resume();

    bool WindowTold() const { return window_told_; }

private:
    // Posts the notice to every matching window; true when at least one took it.
    static bool PostToSerialTestProgram(uint32_t param);

    Sleeper sleeper_;
    bool window_told_ = false;
};
