/*
 * Supplies the pieces that the channel dialogs share: conversion between cp1252 record bytes and
 * display text, typed-length limits on line edits, a focus-out hook that commits edited boxes, and
 * the CChannel_Dialog frame with OK, Cancel and Enter handling. LimitTyping and OnEditedBoxLeft
 * attach helper objects parented to the box, so the box deletes them. OnEditedBoxLeft records its
 * watcher in a dynamic property of the box, and TakeEditedBox reads that property back. On a box
 * never passed to OnEditedBoxLeft, TakeEditedBox finds no watcher and does nothing.
 */
#include "dialogs/dialog_widgets.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "dialogs/dialog_rules_common.h"
#include "setup/cp1252.h"
#include "widgets/dialog_units.h"

namespace {

// Name of the dynamic property that links a box to its focus-out watcher.
inline constexpr const char* kTakenProperty = "kvTakeEditedBox";

// Runs the handler of a box when the focus leaves it, unless a popup (the box's own context
// menu) took the focus for a moment.
class CFocus_Out_Watcher : public QObject {
public:
    CFocus_Out_Watcher(QLineEdit* box, std::function<void()> taken)
        : QObject(box), box_(box), taken_(std::move(taken)) {}

    // Clearing the modified flag after the handler runs means a later call does not take the same
    // edit a second time. That later call can be TakeEditedBox from OK after a focus-out has
    // already run the handler.
    void TakeIfEdited() {
        if (box_->isModified()) {
            taken_();
            box_->setModified(false);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            TakeIfEdited();
        }
        // Returning false lets the box still receive the focus event.
        return false;
    }

private:
    QLineEdit* box_;
    std::function<void()> taken_;
};

// Holds the text before the user's edit: textEdited (the user's changes only) comes before
// textChanged (every change, the program's too).
class CTyped_Limit : public QObject {
public:
    CTyped_Limit(QLineEdit* box, int limit) : QObject(box), box_(box), limit_(limit) {
        // The starting text counts as the previous text, so a longer text set before attaching may
        // be shortened but not lengthened.
        previous_ = box->text();
        connect(box, &QLineEdit::textEdited, this, [this](const QString& text) { Edited(text); });
        connect(box, &QLineEdit::textChanged, this,
                [this](const QString& text) { previous_ = text; });
    }

private:
    void Edited(const QString& text) {
        if (TypedTextFits(static_cast<std::size_t>(previous_.size()),
                          static_cast<std::size_t>(text.size()),
                          static_cast<std::size_t>(limit_))) {
            return;
        }
        // Cut what was just typed or pasted: it ends at the caret.
        const qsizetype allowed = std::max<qsizetype>(limit_, previous_.size());
        const int caret = box_->cursorPosition();
        // Example with limit 10 and a previous text of 10 characters: pasting three characters at
        // position 3 gives 13 characters with the caret at 6. Excess is then 3, and removing
        // characters 3 to 5 restores the old text with the caret at 3.
        const qsizetype excess = std::min<qsizetype>(text.size() - allowed, caret);
        QString cut = text;
        cut.remove(caret - excess, excess);
        // If cutting the excess before the caret still leaves too many characters, the whole edit
        // is undone by restoring the previous text.
        const QString kept = cut.size() <= allowed ? cut : previous_;
        // setText fires textChanged, which records the kept text as previous_.
        box_->setText(kept);
        box_->setCursorPosition(static_cast<int>(std::min(caret - excess, kept.size())));
        // setText clears the modified flag, so it is set again; otherwise the focus-out watcher
        // would ignore this edit.
        box_->setModified(true);
    }

    QLineEdit* box_;
    int limit_;
    QString previous_;
};

}  // namespace

QString DisplayText(std::string_view bytes) {
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

std::string RecordBytes(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

void LimitTyping(QLineEdit* box, int limit, bool digits_only) {
    if (digits_only) {
        // The validator accepts only strings of digits, the empty string included.
        box->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    }
    new CTyped_Limit(box, limit);
}

void OnEditedBoxLeft(QLineEdit* box, std::function<void()> taken) {
    auto* watcher = new CFocus_Out_Watcher(box, std::move(taken));
    box->installEventFilter(watcher);
    box->setProperty(kTakenProperty, QVariant::fromValue(static_cast<QObject*>(watcher)));
}

void TakeEditedBox(QLineEdit* box) {
    auto* watcher =
        static_cast<CFocus_Out_Watcher*>(box->property(kTakenProperty).value<QObject*>());
    if (watcher != nullptr) {
        watcher->TakeIfEdited();
    }
}

CChannel_Dialog::CChannel_Dialog(EnterKey enter, QWidget* parent) : QDialog(parent), enter_(enter) {
    setFont(DialogFont());
}

QHBoxLayout* CChannel_Dialog::OkCancelRow(std::function<void()> on_ok) {
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("okButton"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    const bool ok_is_default = enter_ == EnterKey::kPressesOk;
    ok->setDefault(ok_is_default);
    for (QPushButton* button : {ok, cancel}) {
        // Only OK can be default or auto-default, and with kIgnored neither button is. Enter on a
        // focused button therefore reaches keyPressEvent instead of clicking it.
        button->setAutoDefault(ok_is_default && button == ok);
    }
    // OK does not close the dialog by itself; on_ok decides whether to accept.
    connect(ok, &QPushButton::clicked, this, [on_ok = std::move(on_ok)] { on_ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void CChannel_Dialog::LayOutWithInstructions(QWidget* frame, const QString& instructions,
                                             Lines lines) {
    auto* box = new QGroupBox(QStringLiteral("Instructions: "));
    auto* box_layout = new QVBoxLayout(box);
    auto* text = new QLabel(instructions);
    text->setObjectName(QStringLiteral("instructions"));
    text->setWordWrap(lines == Lines::kWrapped);
    box_layout->addWidget(text);

    // The layout is set on the dialog itself and stacks the frame, the instructions and the button
    // row from top to bottom.
    auto* whole = new QVBoxLayout(this);
    whole->addWidget(frame);
    whole->addWidget(box);
    whole->addLayout(OkCancelRow([this] { accept(); }));
}

void CChannel_Dialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Accepting the event here keeps QDialog from using Enter to accept the dialog or click a
    // button.
    if (enter && enter_ == EnterKey::kIgnored) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CChannel_Dialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Placement runs after the base handler has shown the dialog.
    PlaceDialogOnScreen(this);
}
