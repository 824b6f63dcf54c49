#pragma once

#include <string>

#include "platform/serial_fault.h"
#include "setup/port_settings.h"

// The words for a serial fault, as the user reads them beside the program's own messages and
// as the trace writes them.

// "9600-N-8-1".
std::string LineText(const PortSettings& settings);

// What went wrong, for example "permission denied: the device belongs to the group dialout,
// and you are not in it". Empty when there was no fault.
std::string FaultReason(const SerialFault& fault);
// What the user can do about it, for example "add yourself to the group dialout and log in
// again"; empty when there is nothing to suggest.
std::string FaultHint(const SerialFault& fault);
// One line for a port: "COM3 /dev/ttyUSB0: reason; hint".
std::string FaultLine(int port, const SerialFault& fault);

// How much a fault tells about a port. The search keeps the most telling one of each port: a
// refused open says more than a silent line, and a silent line is the plain not-found case.
int FaultRank(SerialFaultKind kind);
