#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "comm/connection_feedback.h"
#include "setup/prompts.h"

class CProgressDialog_Cancel;

// The program's side of a find, a read or a send: the wait cursor, message boxes through the
// prompts, and the progress dialog over the main window.
class CQt_Connection_Feedback : public CConnection_Feedback {
public:
    // The progress dialog's owner is the window of `main_window` when the search starts.
    CQt_Connection_Feedback(QWidget* main_window, CPrompts& prompts);
    ~CQt_Connection_Feedback() override;

    void BeginWait() override;
    void EndWait() override;
    void ShowMessage(const std::string& text, MessageIcon icon,
                     const std::string& details) override;
    void OpenProgress(const std::string& top_line) override;
    void SetProgressLine(const std::string& second_line) override;
    void SetProgress(int done, int total) override;
    bool PumpAndCheckCancel() override;
    void CloseProgress() override;

    // The dialog while a search runs, else null (for tests).
    CProgressDialog_Cancel* Progress() const { return progress_.get(); }
    bool IsSearching() const { return progress_ != nullptr; }
    // The main window is closing: the search stops as Cancel would stop it, and its messages
    // are not shown, until ClearStop.
    void StopForClose();
    void ClearStop() { stopping_ = false; }

private:
    QPointer<QWidget> main_window_;
    CPrompts& prompts_;
    std::unique_ptr<CProgressDialog_Cancel> progress_;
    bool cancel_ = false;
    bool stopping_ = false;
    int waits_ = 0;
};
