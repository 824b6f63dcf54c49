#pragma once

#include "comm/connection_feedback.h"

// Nobody watches a benchmark: no cursor, no messages, no Cancel.
class CSilent_Feedback : public CConnection_Feedback {
public:
    void BeginWait() override {}
    void EndWait() override {}
    void ShowMessage(const std::string&, MessageIcon, const std::string&) override {}
    void OpenProgress(const std::string&) override {}
    void SetProgressLine(const std::string&) override {}
    void SetProgress(int, int) override {}
    bool PumpAndCheckCancel() override { return false; }
    void CloseProgress() override {}
};
