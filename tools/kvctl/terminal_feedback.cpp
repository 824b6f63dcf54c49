#include "terminal_feedback.h"

#include <cstdio>

#include "interrupt.h"
#include "platform/terminal.h"

CTerminal_Feedback::CTerminal_Feedback()
    : progress_(stderr, StandardErrorIsTerminal(), TerminalColumns()) {}

void CTerminal_Feedback::ShowMessage(const std::string& text, MessageIcon icon,
                                     const std::string& details) {
    if (InterruptRequested()) {
        return;
    }
    std::FILE* out = icon == MessageIcon::kInformation ? stdout : stderr;
    std::fprintf(out, "%s\n", text.c_str());
    if (!details.empty()) {
        std::fprintf(out, "%s\n", details.c_str());
    }
}

void CTerminal_Feedback::ShowRemark(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

void CTerminal_Feedback::OpenProgress(const std::string& top_line) {
    BeginCancellableWork();
    progress_.Open(top_line);
}

void CTerminal_Feedback::SetProgressLine(const std::string& second_line) {
    progress_.SetText(second_line);
}

void CTerminal_Feedback::SetProgress(int done, int total) {
    progress_.SetPercent(ProgressPercent(done, total));
}

bool CTerminal_Feedback::PumpAndCheckCancel() {
    return InterruptRequested();
}

void CTerminal_Feedback::CloseProgress() {
    progress_.Close();
    EndCancellableWork();
}
