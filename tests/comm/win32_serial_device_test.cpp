// The Win32 serial device on a real COM port: while the program has a port open, the port is
// its alone, which is Windows' own exclusive access (share mode 0).

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/serial_device.h"
#include "platform/serial_device_map.h"

namespace {

bool RunningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(Win32SerialDevice, AnOpenPortIsRefusedToEveryOtherOpenAsBusy) {
    if (RunningUnderWine()) {
        GTEST_SKIP() << "Wine lets a second open of a port with share mode 0 through; this "
                        "needs Windows' own exclusive access";
    }
    const std::vector<std::string> ports = ListSerialDevices();
    if (ports.empty()) {
        GTEST_SKIP() << "this computer has no serial port";
    }
    const std::string& port = ports.front();
    auto holder = CreatePlatformSerialDevice();
    if (!holder->Open(port)) {
        GTEST_SKIP() << port << " is held by another program";
    }
    auto other = CreatePlatformSerialDevice();
    EXPECT_FALSE(other->Open(port));
    EXPECT_EQ(other->LastFault().kind, SerialFaultKind::kBusy);
    EXPECT_FALSE(other->Probe(port));
    EXPECT_EQ(other->LastFault().kind, SerialFaultKind::kBusy);

    holder->Close();
    EXPECT_TRUE(other->Probe(port)) << "the port is free again once closed";
}

}  // namespace
