#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "comm/port_inventory.h"
#include "setup/prompts.h"

inline constexpr const char* kAvailablePortsTitle = "Available Serial Ports";

// "Available Serial Ports": the user ticks the installed ports that the interface search may
// use. Opening it runs the scan and the merge; OK stores the ticks as "UsePorts". Below the
// ports, the user assigns a device to a free COM number, or removes an assignment made by
// hand; both are stored in the serial device map at once.
class CAvailable_SP_Dlg : public QDialog {
public:
    CAvailable_SP_Dlg(QWidget* parent, CSettings_Store& store, CPrompts& prompts,
                      SerialDeviceSource devices = PlatformSerialDevices());

    QCheckBox* PortBox(int port) const { return boxes_[port - 1]; }
    QLabel* Description(int port) const { return descriptions_[port - 1]; }
    const PortInventory& Inventory() const { return inventory_; }
    QComboBox* AssignPort() const { return assign_port_; }
    QComboBox* AssignDevice() const { return assign_device_; }
    QPushButton* AssignButton() const { return assign_button_; }
    QPushButton* RemoveButton() const { return remove_button_; }

    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* DevicesFrame();
    void OnAssign();
    void OnRemove();
    // Scan and merge again after the map changed; the ticks the user made so far stay.
    void Refresh();
    void ShowInventory();

    CSettings_Store& store_;
    SerialDeviceSource devices_;
    CPrompts& prompts_;
    PortInventory inventory_;
    std::array<QCheckBox*, kComPortCount> boxes_{};
    std::array<QLabel*, kComPortCount> descriptions_{};
    QComboBox* assign_port_ = nullptr;
    QComboBox* assign_device_ = nullptr;
    QPushButton* assign_button_ = nullptr;
    QPushButton* remove_button_ = nullptr;
};
