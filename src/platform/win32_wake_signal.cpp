// The wake-up signal on Windows: a manual-reset event, so it stays set until cleared.

#include <windows.h>

#include "platform/serial_device.h"

CWake_Signal::CWake_Signal() : descriptor_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CWake_Signal::~CWake_Signal() {
    if (descriptor_ != nullptr) {
        CloseHandle(descriptor_);
    }
}

void CWake_Signal::Signal() {
    SetEvent(descriptor_);
}

void CWake_Signal::Clear() {
    ResetEvent(descriptor_);
}

void CWake_Signal::Wait() {
    WaitForSingleObject(descriptor_, INFINITE);
}
