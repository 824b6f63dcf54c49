#pragma once

#include <string>

enum class MessageIcon { kExclamation, kInformation };

// What the user sees of a find, a read or a send: the wait cursor, message boxes and the
// search's progress with its Cancel. The program shows them in its window, kvctl on
// standard error, tests record them.
class CConnection_Feedback {
public:
    virtual ~CConnection_Feedback() = default;

    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
    // A message with the system's own text; `details` says why, one line per port, and is
    // empty when there is nothing to add. The program puts it in the box beside the text,
    // kvctl on the lines under it.
    virtual void ShowMessage(const std::string& text, MessageIcon icon,
                             const std::string& details) = 0;
    // A remark that needs no answer, such as a banner that lacked values; the program has no
    // place for it and drops it, kvctl writes it to standard error.
    virtual void ShowRemark(const std::string& text) { static_cast<void>(text); }

    // The search's progress: opened with the top line, closed at the end of the search.
    virtual void OpenProgress(const std::string& top_line) = 0;
    virtual void SetProgressLine(const std::string& second_line) = 0;
    virtual void SetProgress(int done, int total) = 0;
    // Lets waiting window messages run; true when the user has pressed Cancel.
    virtual bool PumpAndCheckCancel() = 0;
    virtual void CloseProgress() = 0;
};

// The percentage shown for done of total: rounded, held to 0-100; 100 when total is 0.
int ProgressPercent(int done, int total);

// Shows the wait cursor for the life of the object.
class CWait_Cursor {
public:
    explicit CWait_Cursor(CConnection_Feedback& feedback) : feedback_(feedback) {
        feedback_.BeginWait();
    }
    ~CWait_Cursor() { feedback_.EndWait(); }
    CWait_Cursor(const CWait_Cursor&) = delete;
    CWait_Cursor& operator=(const CWait_Cursor&) = delete;

private:
    CConnection_Feedback& feedback_;
};
