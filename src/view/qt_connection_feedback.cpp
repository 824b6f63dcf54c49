#include "view/qt_connection_feedback.h"

#include <QApplication>

#include "view/progress_dialog_cancel.h"

CQt_Connection_Feedback::CQt_Connection_Feedback(QWidget* main_window, CPrompts& prompts)
    : main_window_(main_window), prompts_(prompts) {}

CQt_Connection_Feedback::~CQt_Connection_Feedback() {
    while (waits_ > 0) {
        EndWait();
    }
}

void CQt_Connection_Feedback::BeginWait() {
    ++waits_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CQt_Connection_Feedback::EndWait() {
    if (waits_ > 0) {
        --waits_;
        QApplication::restoreOverrideCursor();
    }
}

void CQt_Connection_Feedback::ShowMessage(const std::string& text, MessageIcon icon,
                                          const std::string& details) {
    if (stopping_) {
        return;  // the user is leaving: no "Cannot find" for a search they ended
    }
    // A message box is answered with the normal pointer, whatever runs around it.
    const int waits = waits_;
    for (int i = 0; i < waits; ++i) {
        QApplication::restoreOverrideCursor();
    }
    if (icon == MessageIcon::kInformation) {
        ShowInformation(prompts_, text);
    } else {
        ShowFailure(prompts_, text, details);
    }
    for (int i = 0; i < waits; ++i) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void CQt_Connection_Feedback::OpenProgress(const std::string& top_line) {
    cancel_ = false;
    // The owner is the main window that holds the view, whatever it is by now.
    QWidget* owner = main_window_ ? main_window_->window() : nullptr;
    progress_ = std::make_unique<CProgressDialog_Cancel>(owner, cancel_);
    progress_->SetTopLine(QString::fromStdString(top_line));
    progress_->show();
    progress_->repaint();
}

void CQt_Connection_Feedback::SetProgressLine(const std::string& second_line) {
    if (progress_) {
        progress_->SetSecondLine(QString::fromStdString(second_line));
        progress_->repaint();
    }
}

void CQt_Connection_Feedback::SetProgress(int done, int total) {
    if (progress_) {
        progress_->SetProgress(done, total);
    }
}

bool CQt_Connection_Feedback::PumpAndCheckCancel() {
    if (progress_ && !progress_->PumpMessages()) {
        return true;  // the application is quitting: stop as Cancel would
    }
    return cancel_;
}

void CQt_Connection_Feedback::StopForClose() {
    stopping_ = true;
    cancel_ = true;
}

void CQt_Connection_Feedback::CloseProgress() {
    if (progress_) {
        progress_->CloseDialog();
        progress_.reset();
    }
}
