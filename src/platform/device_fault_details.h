#pragma once

#include <string>

#include "platform/serial_fault.h"

// What the system can tell about a device that refused to open: for a permission fault the
// group that owns it and whether this program has that group, for a busy device the process
// that holds it. Best effort: what cannot be found stays empty.
void AddFaultDetails(SerialFault& fault);

// The system's own text for SerialFault::os_error.
std::string SystemErrorText(int os_error);
