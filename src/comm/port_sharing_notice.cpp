#include "comm/port_sharing_notice.h"

#include <iterator>
#include <string>
#include <thread>
#include <utility>

CPort_Sharing_Notice::CPort_Sharing_Notice()
    : sleeper_([](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }) {}

CPort_Sharing_Notice::CPort_Sharing_Notice(Sleeper sleeper) : sleeper_(std::move(sleeper)) {}

std::vector<DesktopWindow> FindSerialTestProgramWindows() {
    return FindWindowsByTitlePrefix(
        {std::begin(kSerialTestTitlePrefixes), std::end(kSerialTestTitlePrefixes)});
}

bool CPort_Sharing_Notice::PostToSerialTestProgram(uint32_t param) {
    bool told = false;
    for (DesktopWindow window : FindSerialTestProgramWindows()) {
        told = PostWindowNotice(window, kPortNoticeMessage, param) || told;
    }
    return told;
}

bool CPort_Sharing_Notice::Release() {
    const bool told = PostToSerialTestProgram(kReleasePortParam);
    if (told) {
        window_told_ = true;
        sleeper_(kReleaseWait);
    }
    return told;
}

void CPort_Sharing_Notice::Resume() {
    if (!window_told_) {
        return;
    }
    PostToSerialTestProgram(kResumePortParam);
    window_told_ = false;
}
