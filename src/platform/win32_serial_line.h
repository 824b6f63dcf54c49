#pragma once

#include <windows.h>

#include "platform/serial_device.h"

// Line settings to the Windows device control block, filled from scratch: no hardware or
// software flow control, DTR and RTS raised while the port is open.

// 'E' even, 'O' odd, 'M' mark and 'S' space; any other letter none.
BYTE ParityOf(int32_t parity);
// 1 one, 2 two, 15 one and a half; any other value one.
BYTE StopBitsOf(int32_t stop_bits);
DCB LineToDcb(const SerialLine& line);
