#pragma once

#include <QDialog>
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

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

// The frame of every channel dialog: the dialog font, OK and Cancel, what Enter does, and the
// placement on its screen when it is shown.
class CChannel_Dialog : public QDialog {
public:
    enum class EnterKey {
        kPressesOk,  // OK is the default button
        kIgnored,    // no default button: Enter neither validates nor closes
    };

    CChannel_Dialog(EnterKey enter, QWidget* parent);

protected:
    // OK and Cancel at the right of a row, named "okButton" and "cancelButton". OK runs `on_ok`,
    // which validates and accepts; Cancel rejects.
    QHBoxLayout* OkCancelRow(std::function<void()> on_ok);

    enum class Lines { kAsWritten, kWrapped };
    // The whole dialog for an edit box with instructions: `frame` at the top, below it the
    // "Instructions: " box holding `instructions` (a label named "instructions"), then OK, which
    // accepts, and Cancel.
    void LayOutWithInstructions(QWidget* frame, const QString& instructions, Lines lines);

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    EnterKey enter_;
};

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
