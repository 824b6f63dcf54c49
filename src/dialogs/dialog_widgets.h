#pragma once

#include <QDialog>
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

class QLineEdit;

// Small pieces that every channel dialog's widget shares.

// The record's cp1252 bytes as display text, and back.
QString DisplayText(std::string_view bytes);
std::string RecordBytes(const QString& text);

// A box's character limit for what the user types only: a longer text that the program shows
// may be shortened, never lengthened, and what is typed or pasted beyond the limit is cut at the
// caret. Digits-only boxes refuse every other character.
void LimitTyping(QLineEdit* box, int limit, bool digits_only = false);

// Calls `taken` when the keyboard focus leaves the box after the user edited it; a box left as
// the program filled it leaves its field alone. Returns nothing to own: the box owns the watcher.
void OnEditedBoxLeft(QLineEdit* box, std::function<void()> taken);
// Runs the same handler now, as OK does for the box that still has the focus.
void TakeEditedBox(QLineEdit* box);

// How the view runs a dialog: modally in the program, scripted in tests.
class CDialog_Runner {
public:
    virtual ~CDialog_Runner() = default;
    // True when the dialog ended with OK.
    virtual bool Run(QDialog& dialog) = 0;
};

class CModal_Dialog_Runner : public CDialog_Runner {
public:
    bool Run(QDialog& dialog) override { return dialog.exec() == QDialog::Accepted; }
};
