/*
 * Builds the RS-232 setup dialog for one slot and keeps all of its state and rules in a
 * CRs232_Setup_Rules object made from the record. Each user action calls one rules setter, and
 * most then call Refresh. Refresh pulls a complete Rs232DialogState from the rules and reapplies
 * every control's value, check and enabled state, so the widgets never carry state of their own.
 * Text boxes are handed to the rules when an edit leaves the box, and each box then shows the text
 * the rules kept. OK first takes any edit still pending, then either accepts or reports the rules'
 * first fault and moves the focus to the control behind it.
 */
#include "dialogs/config_rs232_chan_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/dialog_widgets.h"
#include "setup/prompts.h"

namespace {

// A fixed explanation shown word-wrapped beside the two DTR buttons.
inline constexpr const char* kDtrText =
    "Normally the DTR handshake line should be set to High.  "
    "If you are using a Fowler or Sylvac gage with a duplex cable, you will need to set DTR Low "
    "and you will require a special 9-pin adapter.  "
    "Contact Velmorrow Systems for more details.";

// Adds the entries in array order with each code as item data. The rules work with list indexes
// (SetBaudIndex, baud_index), so the position in the list must match the position in the array.
template <std::size_t N>
QComboBox* CodedList(const CodedEntry (&entries)[N], const char* name) {
    auto* list = new QComboBox;
    list->setObjectName(name);
    for (const CodedEntry& entry : entries) {
        list->addItem(QString::fromLatin1(entry.text), entry.code);
    }
    return list;
}

// Creates a named line edit with a typing limit, allowing digits only when digits_only is set.
QLineEdit* Box(const char* name, int typed_limit, bool digits_only) {
    auto* box = new QLineEdit;
    box->setObjectName(name);
    LimitTyping(box, typed_limit, digits_only);
    return box;
}

// Returns the widget it was given, so creating and naming a control fit in one expression.
template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// Applies both the checked and the enabled state from the rules in one call.
void SetButton(QAbstractButton* button, const ButtonState& state) {
    button->setChecked(state.checked);
    button->setEnabled(state.enabled);
}

}  // namespace

CConfig_RS232_Chan_Dlg::CConfig_RS232_Chan_Dlg(const PARAM_KV& record, int slot, int row,
                                               int channel, CPrompts& prompts, QWidget* parent)
    : CChannel_Dialog(EnterKey::kIgnored, parent), rules_(record, slot, row), prompts_(prompts) {
    // The controls must exist before Connect can wire them, and Refresh must run after both so the
    // dialog opens showing the rules' starting state.
    BuildControls();
    Connect();
    Refresh();
    setWindowTitle(QString::asprintf("RS-232 Setup for Channel %d", channel));
}

void CConfig_RS232_Chan_Dlg::BuildControls() {
    auto* serial = new QGroupBox(QStringLiteral("Serial communications: "));
    auto* serial_layout = new QGridLayout(serial);
    baud_ = CodedList(kRs232BaudEntries, "baudRate");
    comm_ = CodedList(kRs232CommEntries, "commParameters");
    serial_layout->addWidget(new QLabel(QStringLiteral("Baud rate")), 0, 0);
    serial_layout->addWidget(baud_, 0, 1);
    serial_layout->addWidget(new QLabel(QStringLiteral("Communication parameters")), 1, 0);
    serial_layout->addWidget(comm_, 1, 1);

    auto* eop = new QGroupBox(QStringLiteral("Input end-of-packet: "));
    auto* eop_layout = new QGridLayout(eop);
    send_immediately_ = Named(new QCheckBox(QStringLiteral("Send immediately")), "sendImmediately");
    eop_character_ = Named(new QCheckBox(QStringLiteral("Character")), "eopCharacter");
    eop_char_ = CodedList(kRs232EopCharEntries, "eopChar");
    gap_time_ = Named(new QCheckBox(QStringLiteral("Gap time")), "gapTime");
    gap_box_ = Box("gapBox", kMillisecondsTypedLimit, true);
    gap_unit_ = new QLabel(QStringLiteral("msec"));
    eop_layout->addWidget(send_immediately_, 0, 0);
    eop_layout->addWidget(eop_character_, 1, 0);
    eop_layout->addWidget(eop_char_, 1, 1, 1, 2);
    eop_layout->addWidget(gap_time_, 2, 0);
    eop_layout->addWidget(gap_box_, 2, 1);
    eop_layout->addWidget(gap_unit_, 2, 2);

    auto* read = new QGroupBox(QStringLiteral("Read command:"));
    auto* read_layout = new QGridLayout(read);
    // The group's id for each button is its read mode, so idClicked passes the mode straight to
    // the rules, and Refresh can pick a button by mode.
    read_modes_ = new QButtonGroup(this);
    for (int mode = 0; mode < 4; ++mode) {
        read_mode_[mode] = new QRadioButton(QString::fromLatin1(kReadModeTexts[mode]));
        read_mode_[mode]->setObjectName(QStringLiteral("readMode%1").arg(mode));
        read_modes_->addButton(read_mode_[mode], mode);
        // Modes 0 to 2 span all three columns. Mode 3 takes one column, leaving columns 1 and 2 of
        // its row free for the read command box.
        read_layout->addWidget(read_mode_[mode], mode, 0, 1, mode == 3 ? 1 : 3);
    }
    read_cmd_ = Box("readCommand", kRs232NotationTypedLimit, false);
    read_layout->addWidget(read_cmd_, 3, 1, 1, 2);
    wait_label_ = new QLabel(QStringLiteral("Time to wait for reading"));
    wait_box_ = Box("waitBox", kMillisecondsTypedLimit, true);
    wait_unit_ = new QLabel(QStringLiteral("msec"));
    read_layout->addWidget(wait_label_, 4, 0);
    read_layout->addWidget(wait_box_, 4, 1);
    read_layout->addWidget(wait_unit_, 4, 2);

    auto* handshake = new QGroupBox(QStringLiteral("Handshake control: "));
    auto* handshake_layout = new QGridLayout(handshake);
    dtr_high_ = Named(new QRadioButton(QStringLiteral("DTR High")), "dtrHigh");
    dtr_low_ = Named(new QRadioButton(QStringLiteral("DTR Low")), "dtrLow");
    auto* dtr_text = new QLabel(QString::fromLatin1(kDtrText));
    dtr_text->setWordWrap(true);
    handshake_layout->addWidget(dtr_high_, 0, 0);
    handshake_layout->addWidget(dtr_low_, 1, 0);
    handshake_layout->addWidget(dtr_text, 0, 1, 2, 1);
    handshake_layout->setColumnStretch(1, 1);

    auto* parsing = new QGroupBox(QStringLiteral("Data parsing: "));
    auto* parsing_layout = new QGridLayout(parsing);
    match_ = Named(new QCheckBox(QStringLiteral("Match string")), "matchString");
    match_box_ = Box("matchBox", kRs232NotationTypedLimit, false);
    process_ = Named(new QRadioButton(QStringLiteral("Process if match found")), "processOnMatch");
    discard_ = Named(new QRadioButton(QStringLiteral("Discard if match found")), "discardOnMatch");
    // The process and discard buttons get their own exclusive group, so checking one clears the
    // other without touching the read mode buttons.
    auto* match_group = new QButtonGroup(this);
    match_group->addButton(process_);
    match_group->addButton(discard_);
    positions_ = Named(new QCheckBox(QStringLiteral("Character positions")), "charPositions");
    first_box_ = Box("firstPosition", kPositionTypedLimit, true);
    to_label_ = new QLabel(QStringLiteral("to"));
    last_box_ = Box("lastPosition", kPositionTypedLimit, true);
    find_numeric_ = Named(new QCheckBox(QStringLiteral("Find first numeric field")), "findNumeric");
    decimal_ = Named(new QCheckBox(QStringLiteral("Decimal point required in numeric field")),
                     "decimalRequired");
    decimal_note_ =
        new QLabel(QStringLiteral("(A numeric field must be at least 3 characters in length)"));
    parsing_layout->addWidget(match_, 0, 0);
    parsing_layout->addWidget(match_box_, 0, 1, 1, 3);
    parsing_layout->addWidget(process_, 1, 1, 1, 3);
    parsing_layout->addWidget(discard_, 2, 1, 1, 3);
    parsing_layout->addWidget(positions_, 3, 0);
    parsing_layout->addWidget(first_box_, 3, 1);
    parsing_layout->addWidget(to_label_, 3, 2);
    parsing_layout->addWidget(last_box_, 3, 3);
    parsing_layout->addWidget(find_numeric_, 4, 0, 1, 4);
    parsing_layout->addWidget(decimal_, 5, 0, 1, 4);
    parsing_layout->addWidget(decimal_note_, 6, 0, 1, 4);

    defaults_ = Named(new QPushButton(QStringLiteral("Set Defaults")), "setDefaults");
    // Keeps Set Defaults from becoming the dialog's default button when it takes the focus.
    defaults_->setAutoDefault(false);
    QHBoxLayout* buttons = OkCancelRow([this] { OnOk(); });
    // Placed ahead of the OK and Cancel buttons built by OkCancelRow.
    buttons->insertWidget(0, defaults_);

    // Serial, end-of-packet and read command groups go in the left column; handshake and parsing
    // go in the right.
    auto* left = new QVBoxLayout;
    left->addWidget(serial);
    left->addWidget(eop);
    left->addWidget(read);
    auto* right = new QVBoxLayout;
    right->addWidget(handshake);
    right->addWidget(parsing);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(columns);
    whole->addLayout(buttons);
}

void CConfig_RS232_Chan_Dlg::Connect() {
    // The lists react to activated, which only a user's choice emits, so Refresh's setCurrentIndex
    // calls do not feed back into the rules.
    connect(baud_, &QComboBox::activated, this, [this](int i) { rules_.SetBaudIndex(i); });
    connect(comm_, &QComboBox::activated, this, [this](int i) { rules_.SetCommIndex(i); });
    connect(eop_char_, &QComboBox::activated, this, [this](int i) { rules_.SetEopCharIndex(i); });

    // Wires one check box to a rules setter given as a member pointer, passing along the box's
    // bit. clicked is not emitted by setChecked, so the Refresh that follows does not trigger the
    // handler again.
    auto bit_box = [this](QCheckBox* box, auto setter, int bit) {
        connect(box, &QCheckBox::clicked, this, [this, setter, bit](bool on) {
            (rules_.*setter)(bit, on);
            Refresh();
        });
    };
    bit_box(send_immediately_, &CRs232_Setup_Rules::SetEopBit, kEopSendImmediately);
    bit_box(eop_character_, &CRs232_Setup_Rules::SetEopBit, kEopCharacter);
    bit_box(gap_time_, &CRs232_Setup_Rules::SetEopBit, kEopGapTime);
    bit_box(match_, &CRs232_Setup_Rules::SetParseBit, kParseMatchString);
    bit_box(positions_, &CRs232_Setup_Rules::SetParseBit, kParseCharPositions);
    bit_box(find_numeric_, &CRs232_Setup_Rules::SetParseBit, kParseFindNumeric);
    bit_box(decimal_, &CRs232_Setup_Rules::SetParseBit, kParseDecimalRequired);

    connect(read_modes_, &QButtonGroup::idClicked, this, [this](int mode) {
        rules_.SetReadMode(mode);
        Refresh();
    });
    connect(dtr_high_, &QRadioButton::clicked, this, [this] {
        rules_.SetDtrHigh(true);
        Refresh();
    });
    connect(dtr_low_, &QRadioButton::clicked, this, [this] {
        rules_.SetDtrHigh(false);
        Refresh();
    });
    // These two only set or clear their bit.
    connect(process_, &QRadioButton::clicked, this,
            [this] { rules_.SetParseBit(kParseDiscardOnMatch, false); });
    connect(discard_, &QRadioButton::clicked, this,
            [this] { rules_.SetParseBit(kParseDiscardOnMatch, true); });

    // When an edited box loses the focus, its text is converted to record bytes and handed to the
    // given rules function, and the box is rewritten with the text that function returns. The box
    // therefore always shows what the rules kept.
    auto take = [](QLineEdit* box, auto take_text) {
        OnEditedBoxLeft(box, [box, take_text] {
            box->setText(DisplayText(take_text(RecordBytes(box->text()))));
        });
    };
    take(gap_box_, [this](const std::string& t) { return rules_.TakeGapText(t); });
    take(wait_box_, [this](const std::string& t) { return rules_.TakeWaitText(t); });
    take(first_box_, [this](const std::string& t) { return rules_.TakeFirstPosition(t); });
    take(last_box_, [this](const std::string& t) { return rules_.TakeLastPosition(t); });
    take(read_cmd_, [this](const std::string& t) { return rules_.TakeReadCommand(t); });
    take(match_box_, [this](const std::string& t) { return rules_.TakeMatchString(t); });

    // Resets every value through the rules, then redraws all controls.
    connect(defaults_, &QPushButton::clicked, this, [this] {
        rules_.SetDefaults();
        Refresh();
    });
}

void CConfig_RS232_Chan_Dlg::Refresh() {
    // One state snapshot drives every control, so the order in which the controls are set below
    // does not matter.
    const Rs232DialogState st = rules_.Refresh();
    baud_->setCurrentIndex(st.baud_index);
    comm_->setCurrentIndex(st.comm_index);
    eop_char_->setCurrentIndex(st.eop_char_index);

    SetButton(send_immediately_, st.send_immediately);
    SetButton(eop_character_, st.eop_character);
    SetButton(gap_time_, st.gap_time);
    eop_char_->setEnabled(st.eop_char_list_enabled);
    gap_box_->setEnabled(st.gap_box_enabled);
    gap_unit_->setEnabled(st.gap_box_enabled);
    gap_box_->setText(QString::fromStdString(st.gap_text));

    // The group is exclusive, so checking the button for the current mode clears the others.
    read_mode_[st.read_mode]->setChecked(true);
    read_cmd_->setEnabled(st.read_cmd_enabled);
    read_cmd_->setText(DisplayText(st.read_cmd_text));
    // The wait label, box and unit are enabled or disabled together.
    for (QWidget* w : {static_cast<QWidget*>(wait_label_), static_cast<QWidget*>(wait_box_),
                       static_cast<QWidget*>(wait_unit_)}) {
        w->setEnabled(st.wait_enabled);
    }
    wait_box_->setText(QString::fromStdString(st.wait_text));

    SetButton(dtr_high_, st.dtr_high);
    SetButton(dtr_low_, st.dtr_low);

    SetButton(match_, st.match_string);
    match_box_->setEnabled(st.match_box_enabled);
    process_->setEnabled(st.match_box_enabled);
    discard_->setEnabled(st.match_box_enabled);
    (st.discard_on_match ? discard_ : process_)->setChecked(true);
    match_box_->setText(DisplayText(st.match_text));

    SetButton(positions_, st.char_positions);
    first_box_->setEnabled(st.positions_enabled);
    to_label_->setEnabled(st.positions_enabled);
    last_box_->setEnabled(st.positions_enabled);
    first_box_->setText(QString::fromStdString(st.first_text));
    last_box_->setText(QString::fromStdString(st.last_text));

    SetButton(find_numeric_, st.find_numeric);
    SetButton(decimal_, st.decimal_required);
    // The note follows the decimal box's enabled state, not its checked state.
    decimal_note_->setEnabled(st.decimal_required.enabled);
}

void CConfig_RS232_Chan_Dlg::OnOk() {
    // The box with the focus may hold an edit that has not been taken yet.
    for (QLineEdit* box : {gap_box_, wait_box_, first_box_, last_box_, read_cmd_, match_box_}) {
        // Every box is taken, not only the focused one, so an edit whose focus-out has not fired
        // yet still reaches the rules before the check.
        TakeEditedBox(box);
    }
    const Rs232OkResult result = rules_.Ok();
    // A null message means the rules found no fault, and the dialog closes with OK.
    if (result.message == nullptr) {
        accept();
        return;
    }
    // The dialog stays open after a failure, so the user can correct the value and press OK again.
    ShowFailure(prompts_, result.message);
    switch (result.fault) {
        case Rs232Fault::kNoEndOfPacket:
            // A missing end-of-packet mode puts the focus on the Character box.
            FocusBox(eop_character_);
            break;
        case Rs232Fault::kNoReadCommand:
            FocusBox(read_cmd_);
            break;
        case Rs232Fault::kNoMatchString:
            FocusBox(match_box_);
            break;
        case Rs232Fault::kNone:
            break;
    }
}

void CConfig_RS232_Chan_Dlg::FocusBox(QWidget* control) {
    control->setFocus(Qt::OtherFocusReason);
    // qobject_cast gives null for check boxes, so only text boxes get their text selected, letting
    // typing replace it.
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        box->selectAll();
    }
}
