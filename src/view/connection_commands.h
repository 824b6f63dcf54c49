#pragma once

#include <QWidget>
#include <memory>

#include "comm/kv_connection.h"
#include "comm/rs232.h"
#include "comm/rs232_link.h"
#include "setup/prompts.h"
#include "view/qt_connection_feedback.h"

// What the main view needs for Find, Read, Send and the Available Serial Ports dialog: the
// one serial port driver, the exchanges on it, the user's side of them and the connection.
class CConnection_Commands {
public:
    CConnection_Commands(QWidget* view, CSettings_Store& store, CPrompts& prompts);

    // For tests: another interface link and another list of serial devices.
    void UseLink(CKv_Link& link, SerialDeviceSource devices);

    CKv_Connection& Connection() { return *connection_; }
    CQt_Connection_Feedback& Feedback() { return feedback_; }
    // The program's own holder of the port (the readings monitor): exchanges take the port
    // from it and give it back.
    void SetPortHolder(CPort_Holder* holder) { port_link_.SetPortHolder(holder); }
    // The Available Serial Ports dialog, modal.
    void ChooseSerialPorts();

private:
    QWidget* view_;
    CSettings_Store& store_;
    CPrompts& prompts_;
    CRS232 port_;
    CRS232_Link port_link_;
    CQt_Connection_Feedback feedback_;
    SerialDeviceSource devices_ = PlatformSerialDevices();
    std::unique_ptr<CKv_Connection> connection_;
};
