#pragma once

#include <chrono>

#include "platform/serial_device.h"

// Waits at most `limit` for the wake-up signal; true when it was given. For fake devices.
bool WaitForWake(const CWake_Signal& wake, std::chrono::milliseconds limit);
