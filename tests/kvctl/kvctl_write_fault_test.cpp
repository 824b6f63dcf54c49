// A write that the device refuses, from the driver's writer thread up to kvctl's standard error.

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "comm/fake_serial_device.h"
#include "comm/kv_connection.h"
#include "comm/rs232.h"
#include "comm/rs232_link.h"
#include "platform/device_fault_details.h"
#include "setup/param_ops.h"
#include "terminal_feedback.h"

namespace {

// COM1 is the only port; the interface answers there at 9600-N-8-1.
SerialDeviceSource OnePort() {
    return {[] { return std::vector<std::string>{"/dev/ttyS0"}; },
            [](const std::string&) { return true; }};
}

struct Session {
    explicit Session(CFake_Serial_Device::State& state)
        : port(std::make_unique<CFake_Serial_Device>(state)) {
        WriteInteger(store, Setting::kComPort, 1);
        state.replies = {
            {"<@:B", "KV8-00,V2.10    9600-N-8-1\r"},
            {"<*",
             "  Model Number.......  KV8-00\r  Firmware version...   2.10\r"
             "  Firmware date......   2024-03-01\r  Serial number......  000123\r"},
        };
    }

    CMemory_Settings_Store store;
    CRS232 port;
    CRS232_Link link{port, store};
    CTerminal_Feedback feedback;
    CKv_Connection connection{store, link, feedback, OnePort()};
};

TEST(KvctlWriteFault, ARefusedWriteReachesStandardErrorWithTheSystemsReason) {
    CFake_Serial_Device::State state;
    state.fail_from = "<@:H";  // the interface is found; the transfer's first command fails
    state.write_fault = MakeFault(SerialFaultKind::kSystemError, SerialStep::kWrite, ENOSPC);
    Session session(state);
    PARAM_KV record;
    ResetToDefaults(record, kModelKv8);

    testing::internal::CaptureStderr();
    const TransferResult result = session.connection.SendParameters(kModelKv8, record);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(result, TransferResult::kFailed);
    // The system's own text for its error number, whichever system it is.
    const std::string expected =
        "Unable to send the setup parameters to the Kv8 interface.     \n"
        "COM1 /dev/ttyS0: write failed (" +
        SystemErrorText(ENOSPC) + ")\n";
    EXPECT_EQ(err, expected);
}

}  // namespace
