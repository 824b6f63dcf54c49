#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class CProgressBar;

inline constexpr const char* kProgressDialogTitle = "Kv Interface Setup";

// A small modeless dialog with two lines of text, the progress bar and Cancel, shown while a
// long operation runs on the user-interface thread. Its owner is disabled while it is shown,
// so Cancel is the one thing the user can do; the operation pumps messages between its steps.
class CProgressDialog_Cancel : public QDialog {
public:
    // `cancel_flag` belongs to the caller, who clears it first; Cancel sets it.
    CProgressDialog_Cancel(QWidget* owner, bool& cancel_flag);
    ~CProgressDialog_Cancel() override;

    void SetTopLine(const QString& text);
    void SetSecondLine(const QString& text);
    // Shows done of total as a rounded percentage; repaints only when the percentage changes.
    void SetProgress(int done, int total);
    // Lets waiting window messages run; false when the application is quitting.
    bool PumpMessages();
    // Enables the owner again and closes; a second call does nothing.
    void CloseDialog();

    CProgressBar* Bar() const { return bar_; }
    QPushButton* CancelButton() const { return cancel_; }
    QString SecondLine() const;

protected:
    void reject() override;  // the Cancel button and Esc
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QWidget> owner_;
    bool& cancel_flag_;
    CProgressBar* bar_ = nullptr;
    QLabel* top_line_ = nullptr;
    QLabel* second_line_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int last_percent_ = 0;
    bool closed_ = false;
};
