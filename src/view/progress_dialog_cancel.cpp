#include "view/progress_dialog_cancel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "comm/connection_feedback.h"
#include "view/progress_bar.h"
#include "widgets/dialog_units.h"

CProgressDialog_Cancel::CProgressDialog_Cancel(QWidget* owner, bool& cancel_flag)
    : QDialog(owner), owner_(owner), cancel_flag_(cancel_flag) {
    setWindowTitle(QString::fromLatin1(kProgressDialogTitle));
    setModal(false);
    setFont(DialogFont());
    const CDialog_Units units(font());
    setFixedSize(units.X(270), units.Y(96));

    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    icon->setGeometry(units.X(10), units.Y(9), 32, 32);
    top_line_ = new QLabel(this);
    top_line_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    top_line_->setGeometry(units.Rect(34, 10, 200, 8));
    second_line_ = new QLabel(this);
    second_line_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    second_line_->setGeometry(units.Rect(35, 22, 200, 8));
    bar_ = new CProgressBar(this);
    bar_->setGeometry(units.Rect(15, 42, 240, 13));
    bar_->Attach(100);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setGeometry(units.Rect(107, 72, 55, 14));
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &CProgressDialog_Cancel::reject);

    if (owner_) {
        owner_->setEnabled(false);
        setEnabled(true);  // a window stays usable while its owner is disabled
    }
}

CProgressDialog_Cancel::~CProgressDialog_Cancel() {
    CloseDialog();
}

void CProgressDialog_Cancel::SetTopLine(const QString& text) {
    top_line_->setText(text);
}

void CProgressDialog_Cancel::SetSecondLine(const QString& text) {
    second_line_->setText(text);
}

QString CProgressDialog_Cancel::SecondLine() const {
    return second_line_->text();
}

void CProgressDialog_Cancel::SetProgress(int done, int total) {
    if (total == 0) {
        bar_->SetPosition(100);
        update();
        return;
    }
    const int percent = ProgressPercent(done, total);
    if (percent != last_percent_) {
        last_percent_ = percent;
        bar_->SetPosition(static_cast<unsigned>(percent));
        update();
    }
}

bool CProgressDialog_Cancel::PumpMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !QCoreApplication::closingDown();
}

void CProgressDialog_Cancel::CloseDialog() {
    if (closed_) {
        return;
    }
    closed_ = true;
    if (owner_) {
        owner_->setEnabled(true);
    }
    hide();
}

void CProgressDialog_Cancel::reject() {
    cancel_flag_ = true;
    CloseDialog();
}

void CProgressDialog_Cancel::keyPressEvent(QKeyEvent* event) {
    // Enter must not end a search by accident; Esc still cancels.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
