#include "view/available_sp_dlg.h"

#include "widgets/dialog_units.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const kInstructions =
    "The enabled serial ports in the list to the left are the serial ports installed on this "
    "computer.  "
    "If a port is installed, it does not mean that you can use the port to configure an Kv "
    "Interface.  "
    "For example, the port may be associated with an internal modem or a Bluetooth wireless "
    "device."
    "\n\n"
    "The ports that are checked will be used by this setup program when it tries to find an Kv "
    "Interface.";

constexpr int kRowsPerGroup = 4;

QFrame* SeparatorLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QGroupBox* PortsFrame(QWidget* parent, std::array<QCheckBox*, kComPortCount>& boxes,
                      std::array<QLabel*, kComPortCount>& descriptions) {
    auto* frame = new QGroupBox(QStringLiteral("Serial port: "), parent);
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(1);
    grid->addWidget(new QLabel(QStringLiteral("Name"), frame), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Registry Description"), frame), 0, 1);
    int row = 1;
    for (int index = 0; index < kComPortCount; ++index) {
        if (index % kRowsPerGroup == 0) {
            grid->addWidget(SeparatorLine(frame), row++, 0, 1, 2);
        }
        boxes[index] = new QCheckBox(QString::fromStdString(ComPortName(index + 1)), frame);
        descriptions[index] = new QLabel(frame);
        grid->addWidget(boxes[index], row, 0);
        grid->addWidget(descriptions[index], row++, 1);
    }
    grid->setColumnStretch(1, 1);
    return frame;
}

}  // namespace

CAvailable_SP_Dlg::CAvailable_SP_Dlg(QWidget* parent, CSettings_Store& store, CPrompts& prompts,
                                     SerialDeviceSource devices)
    : QDialog(parent), store_(store), devices_(std::move(devices)), prompts_(prompts) {
    setWindowTitle(QString::fromLatin1(kAvailablePortsTitle));
    setFont(DialogFont());
    // Made first, so that the tab order starts at the port boxes.
    QGroupBox* ports_frame = PortsFrame(this, boxes_, descriptions_);
    auto* instructions_frame = new QGroupBox(QStringLiteral("Instructions: "), this);
    auto* instructions = new QLabel(QString::fromLatin1(kInstructions), instructions_frame);
    instructions->setWordWrap(true);
    instructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    instructions->setMinimumWidth(260);
    (new QVBoxLayout(instructions_frame))->addWidget(instructions);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    for (QAbstractButton* button : buttons->buttons()) {
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            push->setAutoDefault(false);
        }
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &CAvailable_SP_Dlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAvailable_SP_Dlg::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(instructions_frame, 1);
    right->addWidget(buttons);
    auto* left = new QVBoxLayout;
    left->addWidget(ports_frame);
    left->addWidget(DevicesFrame());
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right);

    if (!RefreshPortInventory(store_, devices_, inventory_)) {
        ShowFailure(prompts_, kNoSerialPortsMessage);
    }
    ShowInventory();
    // A number that a device has already would refuse the assignment.
    assign_port_->setCurrentIndex(FirstFreeComPort(inventory_) - 1);
}

QWidget* CAvailable_SP_Dlg::DevicesFrame() {
    auto* frame = new QGroupBox(QStringLiteral("Serial device: "), this);
    assign_port_ = new QComboBox(frame);
    for (int port = 1; port <= kComPortCount; ++port) {
        assign_port_->addItem(QString::fromStdString(ComPortName(port)));
    }
    assign_device_ = new QComboBox(frame);
    assign_device_->setEditable(true);
    assign_device_->setMinimumContentsLength(24);
    assign_device_->setToolTip(
        QStringLiteral("The path of a serial device, typed or chosen from those found"));
    for (const std::string& path : devices_.list_devices()) {
        assign_device_->addItem(QString::fromStdString(path));
    }
    assign_device_->setCurrentText(QString());
    assign_button_ = new QPushButton(QStringLiteral("Assign"), frame);
    remove_button_ = new QPushButton(QStringLiteral("Remove"), frame);
    for (QPushButton* button : {assign_button_, remove_button_}) {
        button->setAutoDefault(false);
    }
    connect(assign_button_, &QPushButton::clicked, this, &CAvailable_SP_Dlg::OnAssign);
    connect(remove_button_, &QPushButton::clicked, this, &CAvailable_SP_Dlg::OnRemove);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(assign_port_);
    row->addWidget(assign_device_, 1);
    row->addWidget(assign_button_);
    row->addWidget(remove_button_);
    return frame;
}

void CAvailable_SP_Dlg::ShowInventory() {
    for (int index = 0; index < kComPortCount; ++index) {
        boxes_[index]->setEnabled(inventory_.installed[index]);
        boxes_[index]->setChecked(inventory_.installed[index] && inventory_.usable[index]);
        descriptions_[index]->setText(QString::fromStdString(inventory_.descriptions[index]));
        descriptions_[index]->setToolTip(
            AssignedByHand(store_, index + 1) ? QStringLiteral("Assigned by hand") : QString());
    }
}

void CAvailable_SP_Dlg::Refresh() {
    const PortInventory before = inventory_;
    std::array<bool, kComPortCount> ticked{};
    for (int index = 0; index < kComPortCount; ++index) {
        ticked[index] = boxes_[index]->isChecked();
    }
    RefreshPortInventory(store_, devices_, inventory_);
    ShowInventory();
    for (int index = 0; index < kComPortCount; ++index) {
        if (before.installed[index] && inventory_.installed[index]) {
            boxes_[index]->setChecked(ticked[index]);
        }
    }
}

void CAvailable_SP_Dlg::OnAssign() {
    const int port = assign_port_->currentIndex() + 1;
    const std::string path = assign_device_->currentText().trimmed().toStdString();
    int other_port = 0;
    const AssignResult result = ::AssignSerialDevice(store_, devices_, port, path, &other_port);
    if (result != AssignResult::kAssigned) {
        ShowFailure(prompts_, AssignFailureMessage(result, port, path, other_port));
        return;
    }
    Refresh();
}

void CAvailable_SP_Dlg::OnRemove() {
    const int port = assign_port_->currentIndex() + 1;
    if (!RemoveSerialDevice(store_, port)) {
        ShowFailure(prompts_, RemoveFailureMessage(port));
        return;
    }
    Refresh();
}

void CAvailable_SP_Dlg::accept() {
    std::array<bool, kComPortCount> ticked{};
    for (int index = 0; index < kComPortCount; ++index) {
        ticked[index] = boxes_[index]->isEnabled() && boxes_[index]->isChecked();
    }
    if (ApplyPortChoice(store_, inventory_, ticked) == PortChoiceResult::kMustSelect) {
        ShowFailure(prompts_, kSelectOnePortMessage);
        return;
    }
    QDialog::accept();
}

void CAvailable_SP_Dlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();  // Enter does nothing here; OK must be chosen
        return;
    }
    QDialog::keyPressEvent(event);
}

void CAvailable_SP_Dlg::showEvent(QShowEvent* event) {
    PlaceDialogOnScreen(this);
    QDialog::showEvent(event);
    // The button box makes OK the default button when it is shown, and a default button takes
    // Enter even from another control. Here Enter does nothing: OK must be chosen.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setDefault(false);
    }
}
