/*
 * Builds the Custom Output Order dialog for one row. It has combo lists for the three output
 * fields and the separator, justify and channel-ID radio buttons, a label box and a read-only
 * sample. Each user change goes into the rules object's copy and is followed by ProduceSample,
 * which hands the copy to show_row_ and refreshes the sample box. OK first commits a pending label
 * edit, then asks the rules whether the dialog may close; on refusal it shows the message and
 * stays open.
 */
#include "dialogs/output_order_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

#include "dialogs/dialog_widgets.h"
#include "setup/prompts.h"

namespace {

inline constexpr const char* kSampleNote =
    "A typical output to be sent to the host computer.  "
    "The output is based on the selected measurement format and parameters.  "
    "The measurement value used for the sample is 3.5795.\n"
    "\n"
    "The quote marks (\") are not part of the output and "
    "are displayed to help show the leading and trailing blanks that may be part of the output.";

// Each entry's code is kept as the item's data in list order, so list index i always matches
// entries[i], as IndexOfCode and StoreCodeOfIndex expect.
template <std::size_t N>
QComboBox* CodedList(const CodedEntry (&entries)[N], const QString& name) {
    auto* list = new QComboBox;
    list->setObjectName(name);
    for (const CodedEntry& entry : entries) {
        list->addItem(QString::fromLatin1(entry.text), entry.code);
    }
    return list;
}

}  // namespace

COutput_Order_Dlg::COutput_Order_Dlg(const PARAM_KV& record, int row, int model, CPrompts& prompts,
                                     ShowRow show_row, QWidget* parent)
    : CChannel_Dialog(EnterKey::kIgnored, parent),
      rules_(record, row, model),
      prompts_(prompts),
      show_row_(std::move(show_row)) {
    BuildControls();
    // Open() runs before the first sample because it puts the ID and label placeholders into the
    // copy that the sample shows.
    ShowOpeningState(rules_.Open());
    Connect();
    ProduceSample();
    setWindowTitle(QString::asprintf("Custom Output Order for Channel %d", rules_.ChannelNumber()));
}

void COutput_Order_Dlg::BuildControls() {
    auto* order = new QGroupBox(QStringLiteral("Output order && separator: "));
    auto* order_layout = new QGridLayout(order);
    for (int f = 0; f < kOutputFieldCount; ++f) {
        // The lists are named outputField1 to outputField3.
        fields_[f] = CodedList(kOutputFieldEntries, QStringLiteral("outputField%1").arg(f + 1));
        order_layout->addWidget(new QLabel(QStringLiteral("Output field %1").arg(f + 1)), f, 0);
        order_layout->addWidget(fields_[f], f, 1);
    }
    separator_ = CodedList(kSeparatorEntries, QStringLiteral("fieldSeparator"));
    order_layout->addWidget(new QLabel(QStringLiteral("Field separator")), kOutputFieldCount, 0);
    order_layout->addWidget(separator_, kOutputFieldCount, 1);

    auto* formats = new QGroupBox(QStringLiteral("Measurement && channel formats: "));
    auto* formats_layout = new QGridLayout(formats);
    left_ = new QRadioButton(QStringLiteral("Left justify"));
    left_->setObjectName("leftJustify");
    right_ = new QRadioButton(QStringLiteral("Right justify in 10 character field"));
    right_->setObjectName("rightJustify");
    // The button groups, parented to the dialog, make each pair of radio buttons exclusive.
    auto* justify = new QButtonGroup(this);
    justify->addButton(left_);
    justify->addButton(right_);
    number_ = new QRadioButton(QStringLiteral("2 Digit number (01)"));
    number_->setObjectName("idNumber");
    letter_ = new QRadioButton(QStringLiteral("Uppercase letter (A)"));
    letter_->setObjectName("idLetter");
    auto* id_kind = new QButtonGroup(this);
    id_kind->addButton(number_);
    id_kind->addButton(letter_);
    label_ = new QLineEdit;
    label_->setObjectName("channelLabel");
    // A hard cap of 10 characters in the box; TakeLabel also cuts the stored bytes to 10.
    label_->setMaxLength(static_cast<int>(kLabelBoxLimit));
    formats_layout->addWidget(new QLabel(QStringLiteral("Meas format")), 0, 0);
    formats_layout->addWidget(left_, 0, 1);
    formats_layout->addWidget(right_, 1, 1);
    formats_layout->addWidget(new QLabel(QStringLiteral("Channel ID")), 2, 0);
    formats_layout->addWidget(number_, 2, 1);
    formats_layout->addWidget(letter_, 3, 1);
    formats_layout->addWidget(new QLabel(QStringLiteral("Channel label")), 4, 0);
    formats_layout->addWidget(label_, 4, 1);
    formats_layout->addWidget(new QLabel(QStringLiteral("(10 character max)")), 5, 1);

    auto* sample = new QGroupBox(QStringLiteral("Sample output: "));
    auto* sample_layout = new QVBoxLayout(sample);
    sample_ = new QLineEdit;
    sample_->setObjectName("sampleOutput");
    sample_->setReadOnly(true);
    auto* note = new QLabel(QString::fromLatin1(kSampleNote));
    note->setWordWrap(true);
    sample_layout->addWidget(sample_);
    sample_layout->addWidget(note);

    QHBoxLayout* buttons = OkCancelRow([this] { OnOk(); });

    auto* whole = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(order);
    top->addWidget(formats);
    whole->addLayout(top);
    whole->addWidget(sample);
    whole->addLayout(buttons);
}

void COutput_Order_Dlg::ShowOpeningState(const OutputOrderState& st) {
    left_->setChecked(st.left_justify);
    right_->setChecked(st.right_justify);
    // The radio texts come from Open(), for example "2 Digit number (05)" for channel 5.
    number_->setText(QString::fromStdString(st.number_text));
    letter_->setText(QString::fromStdString(st.letter_text));
    number_->setChecked(st.number.checked);
    letter_->setChecked(st.letter.checked);
    // The letter button is disabled when the record offers no letters.
    letter_->setEnabled(st.letter.enabled);
    label_->setText(DisplayText(st.label));
    for (int f = 0; f < kOutputFieldCount; ++f) {
        // An index of -1 from an unknown code leaves the list with no selection.
        fields_[f]->setCurrentIndex(st.field_index[f]);
    }
    separator_->setCurrentIndex(st.separator_index);
}

void COutput_Order_Dlg::Connect() {
    for (int f = 0; f < kOutputFieldCount; ++f) {
        // activated fires only on a user's choice, so setCurrentIndex in ShowOpeningState triggers
        // no store.
        connect(fields_[f], &QComboBox::activated, this, [this, f](int index) {
            rules_.SetFieldIndex(f, index);
            ProduceSample();
        });
    }
    connect(separator_, &QComboBox::activated, this, [this](int index) {
        rules_.SetSeparatorIndex(index);
        ProduceSample();
    });
    // A helper that connects a radio button to a member setter of the rules, calling it with a
    // fixed value and then refreshing the sample.
    auto value_radio = [this](QRadioButton* radio, auto setter, int value) {
        connect(radio, &QRadioButton::clicked, this, [this, setter, value] {
            (rules_.*setter)(value);
            ProduceSample();
        });
    };
    // Format values are 0 for left and 1 for right; ID kinds are 1 for number and 2 for letter.
    value_radio(left_, &COutput_Order_Rules::SetMeasFormat, 0);
    value_radio(right_, &COutput_Order_Rules::SetMeasFormat, 1);
    value_radio(number_, &COutput_Order_Rules::SetIdKind, 1);
    value_radio(letter_, &COutput_Order_Rules::SetIdKind, 2);
    // The label is taken only when the focus leaves the box after an edit, so the sample shows a
    // typed label after the box is left.
    OnEditedBoxLeft(label_, [this] {
        rules_.TakeLabel(RecordBytes(label_->text()));
        ProduceSample();
    });
}

void COutput_Order_Dlg::ProduceSample() {
    // show_row_ may be empty, and then only the sample box is updated.
    if (show_row_) {
        // The non-const Copy() is used here, so the callback receives a modifiable reference to
        // the dialog's copy.
        show_row_(rules_.Copy());
    }
    // Sample() first applies the consistency rules to the copy, so the copy can change here as
    // well.
    sample_->setText(QString::fromStdString(rules_.Sample()));
}

void COutput_Order_Dlg::OnOk() {
    // The label box may still hold the focus with an edit not yet taken, so the edit is taken
    // before validating.
    TakeEditedBox(label_);
    const char* message = rules_.Ok();
    if (message == nullptr) {
        accept();
        return;
    }
    ShowFailure(prompts_, message);
    // On a refusal the dialog stays open and the focus goes to the first output field list.
    fields_[0]->setFocus(Qt::OtherFocusReason);
}
