#pragma once

#include <termios.h>

#include "platform/serial_device.h"

// Line settings to termios, one helper per setting. Raw mode without flow control; DTR and
// RTS are set apart from termios (see CSerial_Device::SetModemLine).

// The termios speed of a rate the driver knows. 14400 has none and is 9600 here, until
// SetExactRate puts the exact rate on the device; the device refuses every other rate
// (RateSupported) before it gets this far.
speed_t SpeedOfBaud(int32_t baud);
// The rates of the driver's table, 9600 and 14400 included.
bool RateSupported(int32_t baud);
// 14400 has no termios speed: it is set as an exact rate (SetExactRate) after the rest.
inline constexpr int32_t kCustomRateBaud = 14400;
bool NeedsCustomRate(int32_t baud);
// Sets an exact rate on an open device (Linux termios2); false where it is refused.
bool SetExactRate(int descriptor, int32_t baud);
// 5 to 8 data bits as given; any other count is 8.
void SetDataBits(termios& tio, int32_t data_bits);
// 'E' even, 'O' odd, 'M' mark and 'S' space (sticky parity, CMSPAR); any other letter none.
void SetParity(termios& tio, int32_t parity);
// 2 gives two stop bits. 15 (one and a half) also gives two: termios has no one and a half,
// and a UART sends 1.5 stop bits for "two" only with 5 data bits. Any other value is one.
void SetStopBits(termios& tio, int32_t stop_bits);
// Raw bytes, receiver on, modem control lines ignored, no flow control, reads never wait.
void SetRawMode(termios& tio);
// All of the above on top of the device's current settings.
termios LineToTermios(const termios& current, const SerialLine& line);

// What a failed read, write or control call on an open line means. ENODEV and ENXIO: the
// driver says the device is gone. EIO and EPIPE, and a hang-up that poll() reports (passed as
// EIO): the line hung up while the path still leads to the device that was opened, else the
// device was removed. Any other error is kSystemError.
SerialFaultKind KindOfLineFailure(int error, bool path_leads_to_device);
