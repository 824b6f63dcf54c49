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

// What a failed read, write or status call on an open port means: the errors that USB serial
// drivers give once their adapter is gone are a removal (access denied cannot be a permission
// fault on a handle that is open already); any other error is kSystemError. An aborted request
// is no removal by itself: a purge aborts one too.
SerialFaultKind KindOfLineFailure(DWORD error);
