/*
 * Builds the Custom Read Sequence dialog for one channel row: the sequence box, its legend, the
 * LED check box and the instructions. Each change to the box runs Filter, which rewrites the text
 * through FilterReadSequence, restores the caret and enables the LED box only while the text has a
 * pause. The filtering_ flag stops the rewrite from running Filter again through its own
 * textChanged signal. accept copies the box into sequence_ and clears led_flag_ when the LED box
 * is disabled, leaving both for the opener to store.
 */
#include "dialogs/read_switch_dlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "dialogs/dialog_widgets.h"
#include "dialogs/read_sequence_rules.h"
#include "setup/text_field.h"

namespace {

QString InstructionsText() {
    return QStringLiteral(
               "The custom read sequence allows you to specify a specific read order for a set "
               "of channels.  \n"
               "\n"
               "Example:  AADpEAD\n"
               "    - The first read switch press will read channel A twice & then channel D.\n"
               "    - The second read switch press will read channels E, A & D.\n"
               "    - The third read switch press will restart the sequence with reads on A, A & "
               "D.\n"
               "\n") +
           QString::asprintf("The maximum length of the read string is %d characters",
                             static_cast<int>(kReadSequenceLimit));
}

}  // namespace

CRead_Switch_Dlg::CRead_Switch_Dlg(const PARAM_KV& record, int row, QWidget* parent)
    : CChannel_Dialog(EnterKey::kPressesOk, parent),
      channel_a_(row == 1),
      led_flag_(row == 1 && record.read_led_flag == 1),
      sequence_(FieldText(record.read_switch_text[row - 1])) {
    setWindowTitle(QString::fromStdString(ReadSequenceTitle(record, row)));

    auto* frame = new QGroupBox(QStringLiteral("Custom read sequence: "));
    auto* frame_layout = new QGridLayout(frame);
    box_ = new QLineEdit;
    box_->setObjectName("readSequence");
    box_->setMaxLength(static_cast<int>(kReadSequenceLimit));
    frame_layout->addWidget(box_, 0, 0, 1, 3);
    const char* legend[3][2] = {
        {"A to Z", "Channel to read (must be upper case)"},
        {"p", "Pause and wait for next read switch press (must be lower case)"},
        {"w", "Wait 0.5 seconds (must be lower case)"},
    };
    for (int line = 0; line < 3; ++line) {
        frame_layout->addWidget(new QLabel(QString::fromLatin1(legend[line][0])), line + 1, 0);
        frame_layout->addWidget(new QLabel(QStringLiteral("=")), line + 1, 1);
        frame_layout->addWidget(new QLabel(QString::fromLatin1(legend[line][1])), line + 1, 2);
    }
    led_ = new QCheckBox(
        QStringLiteral("Use channel LED to show next channel to read (requires pause character)"));
    led_->setObjectName("channelLed");
    frame_layout->addWidget(led_, 4, 0, 1, 3);

    LayOutWithInstructions(frame, InstructionsText(), Lines::kAsWritten);

    // The signal is connected before setText, so the stored text passes through the filter as it
    // is loaded.
    connect(box_, &QLineEdit::textChanged, this, [this] { Filter(); });
    box_->setText(DisplayText(sequence_));
    Filter();  // also for an empty sequence, which sets no text
    // The LED option exists only on channel A's row; elsewhere it is hidden and never checked.
    led_->setVisible(channel_a_);
    led_->setChecked(channel_a_ && led_flag_);
    // clicked fires only on user clicks, not on setChecked, so led_flag_ follows only the user's
    // choices.
    connect(led_, &QCheckBox::clicked, this, [this](bool on) { led_flag_ = on; });
}

void CRead_Switch_Dlg::Filter() {
    // setText below emits textChanged again; without this guard Filter would run inside itself.
    if (filtering_) {
        return;
    }
    filtering_ = true;
    // With a selection, the caret returns to where the selection began rather than to its end.
    const int selection_start =
        box_->hasSelectedText() ? box_->selectionStart() : box_->cursorPosition();
    const ReadSequenceFilter result =
        FilterReadSequence(RecordBytes(box_->text()), selection_start);
    const QString filtered = DisplayText(result.text);
    // The box is rewritten only when the filter removed something, so ordinary typing leaves it
    // alone.
    if (filtered != box_->text()) {
        box_->setText(filtered);
    }
    box_->setCursorPosition(result.caret);
    led_->setEnabled(result.has_pause);
    filtering_ = false;
}

void CRead_Switch_Dlg::accept() {
    sequence_ = RecordBytes(box_->text()).substr(0, kReadSequenceLimit);
    // A sequence without a pause disables the LED box, and then the flag is cleared even if the
    // box stays checked.
    if (!led_->isEnabled()) {
        led_flag_ = false;
    }
    QDialog::accept();
}
