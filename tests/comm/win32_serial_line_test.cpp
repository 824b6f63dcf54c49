// Line settings to the Windows device control block: every setting of the driver's table,
// and the fixed members around it.

#include <gtest/gtest.h>

#include <ostream>

#include "platform/win32_serial_line.h"

namespace {

struct LineCase {
    const char* name;
    SerialLine line;
    DWORD baud;
    BYTE size;
    BYTE parity;
    BYTE stop_bits;
};

// Rows print as their names, so that test names stay short and stable.
void PrintTo(const LineCase& row, std::ostream* out) {
    *out << row.name;
}

// clang-format off
constexpr LineCase kLineCases[] = {
    {"host_link_default",   {9600, 'N', 8, 1},    9600,   8, NOPARITY,    ONESTOPBIT},
    {"even_7_1",            {19200, 'E', 7, 1},   19200,  7, EVENPARITY,  ONESTOPBIT},
    {"odd_7_2",             {2400, 'O', 7, 2},    2400,   7, ODDPARITY,   TWOSTOPBITS},
    {"mark_parity",         {1200, 'M', 7, 1},    1200,   7, MARKPARITY,  ONESTOPBIT},
    {"space_parity",        {4800, 'S', 8, 1},    4800,   8, SPACEPARITY, ONESTOPBIT},
    {"one_and_a_half_stop", {300, 'N', 8, 15},    300,    8, NOPARITY,    ONE5STOPBITS},
    {"unknown_stop_is_one", {600, 'N', 8, 3},     600,    8, NOPARITY,    ONESTOPBIT},
    {"unknown_parity_none", {38400, 'X', 8, 1},   38400,  8, NOPARITY,    ONESTOPBIT},
    {"fourteen_four",       {14400, 'N', 8, 1},   14400,  8, NOPARITY,    ONESTOPBIT},
    {"transfer_settings",   {57600, 'N', 8, 1},   57600,  8, NOPARITY,    ONESTOPBIT},
    {"fastest",             {115200, 'E', 8, 2},  115200, 8, EVENPARITY,  TWOSTOPBITS},
    {"unlisted_rate",       {31250, 'N', 8, 1},   31250,  8, NOPARITY,    ONESTOPBIT},
    {"data_bits_as_given",  {9600, 'N', 6, 1},    9600,   6, NOPARITY,    ONESTOPBIT},
};
// clang-format on

class SerialLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(SerialLineTest, MapsEverySetting) {
    const LineCase& c = GetParam();
    const DCB dcb = LineToDcb(c.line);

    EXPECT_EQ(dcb.DCBlength, sizeof(DCB));
    EXPECT_EQ(dcb.BaudRate, c.baud);
    EXPECT_EQ(dcb.ByteSize, c.size);
    EXPECT_EQ(dcb.Parity, c.parity);
    EXPECT_EQ(dcb.StopBits, c.stop_bits);
    // Binary, no flow control of either kind, DTR and RTS raised while open.
    EXPECT_EQ(dcb.fBinary, 1u);
    EXPECT_EQ(dcb.fParity, 1u);
    EXPECT_EQ(dcb.fOutxCtsFlow, 0u);
    EXPECT_EQ(dcb.fOutxDsrFlow, 0u);
    EXPECT_EQ(dcb.fDsrSensitivity, 0u);
    EXPECT_EQ(dcb.fOutX, 0u);
    EXPECT_EQ(dcb.fInX, 0u);
    EXPECT_EQ(dcb.fAbortOnError, 0u);
    EXPECT_EQ(dcb.fNull, 0u);
    EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_ENABLE));
    EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_ENABLE));
    EXPECT_EQ(dcb.fTXContinueOnXoff, 1u);
    EXPECT_EQ(dcb.XonLim, 100);
    EXPECT_EQ(dcb.XoffLim, 100);
    EXPECT_EQ(dcb.XonChar, 0x11);
    EXPECT_EQ(dcb.XoffChar, 0x13);
    EXPECT_EQ(static_cast<uint8_t>(dcb.ErrorChar), 0xFF);
    EXPECT_EQ(dcb.EofChar, 0x0D);
    EXPECT_EQ(static_cast<uint8_t>(dcb.EvtChar), 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Table, SerialLineTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The errors USB serial drivers give once their adapter is gone; an abort or a general failure
// alone does not say so.
TEST(LineFailure, TheErrorsOfAGoneAdapterAreARemoval) {
    struct Case {
        const char* name;
        DWORD error;
        SerialFaultKind kind;
    };
    // clang-format off
    const Case kCases[] = {
        {"device_removed",    ERROR_DEVICE_REMOVED,       SerialFaultKind::kDeviceRemoved},
        {"not_connected",     ERROR_DEVICE_NOT_CONNECTED, SerialFaultKind::kDeviceRemoved},
        {"no_longer_there",   ERROR_DEV_NOT_EXIST,        SerialFaultKind::kDeviceRemoved},
        {"file_not_found",    ERROR_FILE_NOT_FOUND,       SerialFaultKind::kDeviceRemoved},
        {"bad_command",       ERROR_BAD_COMMAND,          SerialFaultKind::kDeviceRemoved},
        {"access_denied",     ERROR_ACCESS_DENIED,        SerialFaultKind::kDeviceRemoved},
        {"aborted",           ERROR_OPERATION_ABORTED,    SerialFaultKind::kSystemError},
        {"general_failure",   ERROR_GEN_FAILURE,          SerialFaultKind::kSystemError},
        {"invalid_handle",    ERROR_INVALID_HANDLE,       SerialFaultKind::kSystemError},
    };
    // clang-format on
    for (const Case& c : kCases) {
        EXPECT_EQ(KindOfLineFailure(c.error), c.kind) << c.name;
    }
}

}  // namespace
