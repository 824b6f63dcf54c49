/*
 * Owns the serial port driver, the link over it and the user feedback, and builds the connection
 * on them. The Available Serial Ports dialog uses the same settings, prompts and device list.
 */
#include "view/connection_commands.h"

#include "view/available_sp_dlg.h"

CConnection_Commands::CConnection_Commands(QWidget* view, CSettings_Store& store, CPrompts& prompts)
    : view_(view),
      store_(store),
      prompts_(prompts),
      port_link_(port_, store),
      feedback_(view, prompts),
      connection_(std::make_unique<CKv_Connection>(store, port_link_, feedback_, devices_)) {}

void CConnection_Commands::UseLink(CKv_Link& link, SerialDeviceSource devices) {
    // The list is stored before the new connection is built on it, so the dialog opened later uses
    // the same list.
    devices_ = std::move(devices);
    connection_ = std::make_unique<CKv_Connection>(store_, link, feedback_, devices_);
}

void CConnection_Commands::ChooseSerialPorts() {
    CAvailable_SP_Dlg dialog(view_ ? view_->window() : nullptr, store_, prompts_, devices_);
    dialog.exec();
}
