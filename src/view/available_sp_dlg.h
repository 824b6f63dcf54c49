#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <array>

#include "comm/port_inventory.h"
#include "setup/prompts.h"

inline constexpr const char* kAvailablePortsTitle = "Available Serial Ports";

// "Available Serial Ports": the user ticks the installed ports that the interface search may
// use. Opening it runs the scan and the merge; OK stores the ticks as "UsePorts".
class CAvailable_SP_Dlg : public QDialog {
public:
    CAvailable_SP_Dlg(QWidget* parent, CSettings_Store& store, CPrompts& prompts,
                      SerialDeviceSource devices = PlatformSerialDevices());

    QCheckBox* PortBox(int port) const { return boxes_[port - 1]; }
    QLabel* Description(int port) const { return descriptions_[port - 1]; }
    const PortInventory& Inventory() const { return inventory_; }

    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CSettings_Store& store_;
    CPrompts& prompts_;
    PortInventory inventory_;
    std::array<QCheckBox*, kComPortCount> boxes_{};
    std::array<QLabel*, kComPortCount> descriptions_{};
};
