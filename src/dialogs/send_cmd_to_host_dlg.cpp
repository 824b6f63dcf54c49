/*
 * Edits the host command kept in channel A's first read switch field. The box shows the command in
 * brace notation; when the user leaves an edited box, TakeBox turns the text into record bytes
 * through HostCommandBytes and shows their encoded form again, so command_ holds what was last
 * taken from the box. accept takes the box once more before closing.
 */
#include "dialogs/send_cmd_to_host_dlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/dialog_widgets.h"
#include "dialogs/host_command_rules.h"
#include "setup/control_notation.h"
#include "setup/text_field.h"

namespace {

inline constexpr const char* kNotationLines =
    "- Maximum length of command = 40 characters.\n"
    "- Control characters can be entered with the {\\x..} format.\n"
    "Replace the .. in the above example with the appropriate hex value.\n"
    "Characters in the range of {\\x01} to {\\x1f} will be replace with descriptions.\n"
    "- The Esc character can also be entered with the {Esc} description string.\n"
    "- A carriage return can also be entered with the {CR} description string.";
inline constexpr const char* kInstructions =
    "The entered command will be sent to the host computer when the read switch connected to "
    "the channel A is pressed.  "
    "This feature is only available for use on channel A.";

}  // namespace

CSend_Cmd_to_Host_Dlg::CSend_Cmd_to_Host_Dlg(const PARAM_KV& record, QWidget* parent)
    : CChannel_Dialog(EnterKey::kPressesOk, parent),
      command_(FieldText(record.read_switch_text[0])) {
    setWindowTitle(QStringLiteral("Send Command to Host Computer"));

    auto* frame = new QGroupBox(QStringLiteral("Host computer command: "));
    auto* frame_layout = new QVBoxLayout(frame);
    box_ = new QLineEdit;
    box_->setObjectName("hostCommand");
    box_->setText(DisplayText(HostCommandText(record)));
    // LimitTyping caps what may be typed at kHostCommandLimit characters.
    LimitTyping(box_, static_cast<int>(kHostCommandLimit));
    frame_layout->addWidget(box_);
    frame_layout->addWidget(new QLabel(QString::fromLatin1(kNotationLines)));

    LayOutWithInstructions(frame, QString::fromLatin1(kInstructions), Lines::kWrapped);

    OnEditedBoxLeft(box_, [this] { TakeBox(); });
}

void CSend_Cmd_to_Host_Dlg::TakeBox() {
    command_ = HostCommandBytes(RecordBytes(box_->text()));
    // Writing the encoded bytes back shows the normalised notation, such as descriptions in place
    // of control characters typed in hex.
    box_->setText(DisplayText(EncodeControlText(command_)));
}

void CSend_Cmd_to_Host_Dlg::accept() {
    // OK can come while the focus is still in the box, so the pending edit is taken here before
    // the dialog closes.
    TakeEditedBox(box_);
    QDialog::accept();
}
