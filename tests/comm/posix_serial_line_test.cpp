// Line settings to termios: every setting of the driver's table, and the raw mode around it;
// and what a failure on an open line means.

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>

#include "platform/posix_serial_line.h"

namespace {

constexpr tcflag_t kParityBits = PARENB | PARODD | CMSPAR;

struct LineCase {
    const char* name;
    SerialLine line;
    speed_t speed;
    tcflag_t size;
    tcflag_t parity;
    bool two_stop_bits;
};

// Rows print as their names, so that test names stay short and stable.
void PrintTo(const LineCase& row, std::ostream* out) {
    *out << row.name;
}

// clang-format off
constexpr LineCase kLineCases[] = {
    {"host_link_default",   {9600, 'N', 8, 1},    B9600,   CS8, 0,                       false},
    {"even_7_1",            {19200, 'E', 7, 1},   B19200,  CS7, PARENB,                  false},
    {"odd_7_2",             {2400, 'O', 7, 2},    B2400,   CS7, PARENB | PARODD,         true},
    {"mark_parity",         {1200, 'M', 7, 1},    B1200,   CS7, PARENB | CMSPAR | PARODD, false},
    {"space_parity",        {4800, 'S', 8, 1},    B4800,   CS8, PARENB | CMSPAR,         false},
    {"one_and_a_half_stop", {300, 'N', 8, 15},    B300,    CS8, 0,                       true},
    {"unknown_stop_is_one", {600, 'N', 8, 3},     B600,    CS8, 0,                       false},
    {"unknown_parity_none", {38400, 'X', 8, 1},   B38400,  CS8, 0,                       false},
    {"transfer_settings",   {57600, 'N', 8, 1},   B57600,  CS8, 0,                       false},
    {"fastest",             {115200, 'E', 8, 2},  B115200, CS8, PARENB,                  true},
    {"unlisted_rate",       {31250, 'N', 8, 1},   B9600,   CS8, 0,                       false},
    {"six_data_bits",       {9600, 'N', 6, 1},    B9600,   CS6, 0,                       false},
    {"odd_data_bits_are_8", {9600, 'N', 9, 1},    B9600,   CS8, 0,                       false},
};
// clang-format on

class SerialLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(SerialLineTest, MapsEverySetting) {
    const LineCase& c = GetParam();
    termios dirty{};
    // Start from a cooked line with flow control, as a device may be left by another program.
    dirty.c_iflag = ICRNL | IXON | IXOFF | INPCK;
    dirty.c_oflag = OPOST | ONLCR;
    dirty.c_lflag = ICANON | ECHO | ISIG;
    dirty.c_cflag = CRTSCTS | HUPCL | PARENB | PARODD | CSTOPB | CS5;
    const termios tio = LineToTermios(dirty, c.line);

    EXPECT_EQ(cfgetospeed(&tio), c.speed);
    EXPECT_EQ(cfgetispeed(&tio), c.speed);
    EXPECT_EQ(tio.c_cflag & CSIZE, c.size);
    EXPECT_EQ(tio.c_cflag & kParityBits, c.parity);
    EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.two_stop_bits);
    // Raw, no flow control of either kind, reads that never wait.
    EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_NE(tio.c_cflag & CREAD, 0u);
    EXPECT_NE(tio.c_cflag & CLOCAL, 0u);
    EXPECT_EQ(tio.c_cc[VMIN], 0);
    EXPECT_EQ(tio.c_cc[VTIME], 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SerialLineTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SerialLineRate, FourteenFourHundredIsSetAsAnExactRate) {
    EXPECT_TRUE(NeedsCustomRate(14400));
    EXPECT_FALSE(NeedsCustomRate(9600));
    EXPECT_FALSE(NeedsCustomRate(57600));
}

TEST(LineFailure, ARemovalIsToldFromAHangUpByTheErrorAndThePath) {
    struct Case {
        const char* name;
        int error;
        bool path_leads_to_device;
        SerialFaultKind kind;
    };
    // clang-format off
    const Case kCases[] = {
        {"no_device",              ENODEV, true,  SerialFaultKind::kDeviceRemoved},
        {"no_such_device_address", ENXIO,  true,  SerialFaultKind::kDeviceRemoved},
        {"io_error_path_gone",     EIO,    false, SerialFaultKind::kDeviceRemoved},
        {"io_error_path_there",    EIO,    true,  SerialFaultKind::kHungUp},
        {"broken_pipe_path_gone",  EPIPE,  false, SerialFaultKind::kDeviceRemoved},
        {"broken_pipe_path_there", EPIPE,  true,  SerialFaultKind::kHungUp},
        {"bad_descriptor",         EBADF,  false, SerialFaultKind::kSystemError},
        {"invalid",                EINVAL, true,  SerialFaultKind::kSystemError},
    };
    // clang-format on
    for (const Case& c : kCases) {
        EXPECT_EQ(KindOfLineFailure(c.error, c.path_leads_to_device), c.kind) << c.name;
    }
}

}  // namespace
