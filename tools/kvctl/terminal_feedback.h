#pragma once

#include <string>

#include "comm/connection_feedback.h"
#include "progress_line.h"

// kvctl's side of the search and the transfer: progress and failures go to standard error,
// each failure's reason on the lines under its message; Ctrl+C is the Cancel button of the
// search. Once the user has cancelled, the search's own "not found" is no news to them.
class CTerminal_Feedback : public CConnection_Feedback {
public:
    CTerminal_Feedback();

    void BeginWait() override {}
    void EndWait() override {}
    void ShowMessage(const std::string& text, MessageIcon icon,
                     const std::string& details) override;
    void ShowRemark(const std::string& text) override;
    void OpenProgress(const std::string& top_line) override;
    void SetProgressLine(const std::string& second_line) override;
    void SetProgress(int done, int total) override;
    bool PumpAndCheckCancel() override;
    void CloseProgress() override;

private:
    CProgress_Line progress_;
};
