// The driver over a fake device: what it asks of the device, the ring, the time-outs.

#include <gtest/gtest.h>

#include <cerrno>

#include <ostream>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comm/fake_serial_device.h"
#include "comm/rs232.h"
#include "comm/serial_trace.h"

namespace {

using std::chrono::milliseconds;

class Rs232FakeTest : public ::testing::Test {
protected:
    Rs232FakeTest() : port_(std::make_unique<CFake_Serial_Device>(state_)) {
        port_.SetDevicePathLookup([](int32_t n) { return "/dev/fake" + std::to_string(n); });
    }

    CFake_Serial_Device::Record Record() {
        std::lock_guard<std::mutex> lock(state_.mutex);
        return state_.record;
    }
    void Feed(const std::string& bytes) {
        std::lock_guard<std::mutex> lock(state_.mutex);
        state_.input.insert(state_.input.end(), bytes.begin(), bytes.end());
    }

    CFake_Serial_Device::State state_;
    CRS232 port_;
};

TEST_F(Rs232FakeTest, OpenAppliesTheSettingsAndRaisesTheModemLinesCloseDropsThemFirst) {
    ASSERT_TRUE(port_.OpenWith(3, 19200, 'E', 7, 2));
    EXPECT_TRUE(port_.IsOpen());
    EXPECT_EQ(port_.PortName(), "COM3");
    port_.ClosePort();
    port_.ClosePort();  // a closed driver ignores it

    const CFake_Serial_Device::Record record = Record();
    const std::vector<std::string> expected = {"open /dev/fake3", "line",  "dtr 1", "rts 1",
                                               "dtr 0",           "rts 0", "close"};
    EXPECT_EQ(record.calls, expected);
    ASSERT_EQ(record.lines.size(), 1u);
    EXPECT_EQ(record.lines[0], (SerialLine{19200, 'E', 7, 2}));
    EXPECT_FALSE(port_.IsOpen());
}

TEST_F(Rs232FakeTest, EscapeFunctionsMoveTheModemLines) {
    ASSERT_TRUE(port_.OpenWith(1, 9600, 'N', 8, 1));
    EXPECT_TRUE(port_.EscapeFunction(kEscapeClearDtr));
    EXPECT_FALSE(Record().dtr);
    EXPECT_TRUE(port_.EscapeFunction(kEscapeClearRts));
    EXPECT_FALSE(Record().rts);
    EXPECT_TRUE(port_.EscapeFunction(kEscapeSetDtr));
    EXPECT_TRUE(Record().dtr);
    EXPECT_FALSE(port_.EscapeFunction(99));
    uint32_t status = 0;
    EXPECT_TRUE(port_.GetModemStatus(status));
    EXPECT_EQ(status, kModemCtsOn | kModemDsrOn);
}

TEST_F(Rs232FakeTest, ProbeLeavesTheDriverClosedAndAMissingPortFails) {
    EXPECT_TRUE(port_.OpenPort(true));
    EXPECT_FALSE(port_.IsOpen());
    {
        std::lock_guard<std::mutex> lock(state_.mutex);
        state_.exists = false;
    }
    EXPECT_FALSE(port_.OpenWith(7, 9600, 'N', 8, 1));
    EXPECT_FALSE(port_.IsOpen());
    // Closed: writes are ignored, reads find nothing, the modem calls report failure.
    port_.WriteString("<@:B");
    uint8_t buffer[4];
    EXPECT_EQ(port_.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(port_.ReadCount(buffer, 4, milliseconds(10)), 0u);
    EXPECT_EQ(port_.PendingOutputCount(), 0u);
    uint32_t status = 0;
    EXPECT_FALSE(port_.GetModemStatus(status));
    EXPECT_FALSE(port_.EscapeFunction(kEscapeSetDtr));
    EXPECT_TRUE(Record().written.empty());
}

TEST_F(Rs232FakeTest, RingKeeps16384OfA20000ByteWriteAndDropsTheRest) {
    {
        std::lock_guard<std::mutex> lock(state_.mutex);
        state_.stall_writes = true;
    }
    std::vector<std::string> reports;
    port_.SetWriteErrorHook([&reports](const std::string& text) { reports.push_back(text); });
    ASSERT_TRUE(port_.OpenWith(2, 9600, 'N', 8, 1));
    std::vector<uint8_t> bytes(20000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7);
    }
    port_.Write(bytes.data(), bytes.size());
    EXPECT_EQ(port_.PendingOutputCount(), 16384u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "COM2 TxD buffer overflow");

    // The line starts to move: exactly the stored bytes go out, in order.
    {
        std::lock_guard<std::mutex> lock(state_.mutex);
        state_.stall_writes = false;
    }
    EXPECT_FALSE(port_.WaitOutputSent(milliseconds(5000)));  // the dropped bytes count as a failure
    EXPECT_EQ(port_.LastFault().kind, SerialFaultKind::kOverflow);
    EXPECT_EQ(port_.LastFault().position, 3616);
    const std::vector<uint8_t> written = Record().written;
    ASSERT_EQ(written.size(), 16384u);
    EXPECT_TRUE(std::equal(written.begin(), written.end(), bytes.begin()));
}

TEST_F(Rs232FakeTest, WaitOutputSentFailsOnAWriteErrorAndOnAStalledLine) {
    std::vector<std::string> reports;
    port_.SetWriteErrorHook([&reports](const std::string& text) { reports.push_back(text); });
    ASSERT_TRUE(port_.OpenWith(4, 57600, 'N', 8, 1));
    port_.WriteString("ok");
    EXPECT_TRUE(port_.WaitOutputSent(milliseconds(5000)));
    EXPECT_FALSE(port_.WriteFailed());

    {
        std::lock_guard<std::mutex> lock(state_.mutex);
        state_.fail_writes = true;
    }
    const uint8_t accept = 0xD4;
    port_.Write(&accept, 1);
    EXPECT_FALSE(port_.WaitOutputSent(milliseconds(5000)));
    EXPECT_TRUE(port_.WriteFailed());
    EXPECT_TRUE(port_.DeviceLost());
    // The device's reason for the failed write, naming the port's device.
    const SerialFault fault = port_.LastFault();
    EXPECT_EQ(fault.kind, SerialFaultKind::kSystemError);
    EXPECT_EQ(fault.step, SerialStep::kWrite);
    EXPECT_EQ(fault.os_error, EIO);
    EXPECT_EQ(fault.device, "/dev/fake4");
    port_.ClosePort();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0], "Write failed on COM4");

    // Reopening forgets the failure; a line that takes nothing runs the wait out.
    {
        std::lock_guard<std::mutex> lock(state_.mutex);
        state_.fail_writes = false;
        state_.stall_writes = true;
    }
    ASSERT_TRUE(port_.OpenWith(4, 57600, 'N', 8, 1));
    EXPECT_FALSE(port_.WriteFailed());
    port_.Write(&accept, 1);
    EXPECT_FALSE(port_.WaitOutputSent(milliseconds(100)));
    EXPECT_EQ(port_.PendingOutputCount(), 1u);
    // A purge drops the byte the writer holds as well.
    port_.PurgeOutput();
    EXPECT_TRUE(port_.WaitOutputSent(milliseconds(5000)));
    EXPECT_EQ(port_.PendingOutputCount(), 0u);
    port_.Write(&accept, 1);
    port_.ClosePort();  // must not hang on the stalled writer
}

// The trace's lines, kept for the test.
class CRecorded_Trace final : public CSerial_Trace_Sink {
public:
    void TraceLine(const std::string& line) override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Opening over an open port closes that port first, under its own name: its writer, which may
// be reporting a failed write at that moment with the port's name, is gone before the driver
// takes the new name. Nothing here waits for the writer, so that under ThreadSanitizer its
// report and the reopening meet unordered, as they would in use.
TEST_F(Rs232FakeTest, OpeningOverAnOpenPortClosesItFirstUnderItsOwnName) {
    CRecorded_Trace trace;
    SetSerialTraceSink(&trace);
    std::vector<std::string> reports;
    port_.SetWriteErrorHook([&reports](const std::string& text) { reports.push_back(text); });
    ASSERT_TRUE(port_.OpenWith(4, 9600, 'N', 8, 1));
    {
        std::lock_guard<std::mutex> lock(state_.mutex);
        state_.fail_writes = true;
    }
    port_.WriteString("x");
    std::this_thread::sleep_for(milliseconds(50));
    ASSERT_TRUE(port_.OpenWith(5, 9600, 'N', 8, 1));
    port_.ClosePort();
    SetSerialTraceSink(nullptr);

    EXPECT_EQ(reports, std::vector<std::string>{"Write failed on COM4"});
    std::vector<std::string> opened_and_closed;
    for (const std::string& line : trace.Lines()) {
        if (line.ends_with(" closed") || line.find(" open ") != std::string::npos) {
            opened_and_closed.push_back(line.substr(line.find("COM")));
        }
    }
    const std::vector<std::string> expected = {"COM4 open /dev/fake4 at 9600-N-8-1", "COM4 closed",
                                               "COM5 open /dev/fake5 at 9600-N-8-1", "COM5 closed"};
    EXPECT_EQ(opened_and_closed, expected);
}

struct ReadUntilCase {
    const char* name;
    std::string input;
    std::size_t maximum;
    std::size_t expected_count;
    std::string expected_text;
};

// Rows print as their names, so that test names stay short and stable.
void PrintTo(const ReadUntilCase& row, std::ostream* out) {
    *out << row.name;
}

// clang-format off
const ReadUntilCase kReadUntilCases[] = {
    {"terminator_is_included",       "abc\rdef",                    27, 4,  "abc\r"},
    {"line_of_27_with_cr_last",      std::string(26, 'x') + "\r",   27, 27, std::string(26, 'x') + "\r"},
    {"cr_as_byte_maximum_plus_1",    std::string(27, 'x') + "\r",   27, 28, std::string(27, 'x') + "\r"},
    {"full_buffer_drops_next_byte",  std::string(30, 'y'),          27, 27, std::string(27, 'y')},
    {"time_out_returns_what_came",   "short",                       27, 5,  "short"},
    {"nothing_at_all",               "",                            27, 0,  ""},
};
// clang-format on

class Rs232ReadUntilTest : public Rs232FakeTest,
                           public ::testing::WithParamInterface<ReadUntilCase> {};

TEST_P(Rs232ReadUntilTest, StopsAtTerminatorMaximumOrTimeOut) {
    const ReadUntilCase& c = GetParam();
    ASSERT_TRUE(port_.OpenWith(1, 9600, 'N', 8, 1));
    Feed(c.input);
    std::vector<uint8_t> buffer(c.maximum + 2, 0xEE);
    const std::size_t count = port_.ReadUntil(buffer.data(), c.maximum, milliseconds(50), '\r');
    EXPECT_EQ(count, c.expected_count);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<long>(count)),
              c.expected_text);
    EXPECT_EQ(buffer[count], 0);
}

INSTANTIATE_TEST_SUITE_P(Table, Rs232ReadUntilTest, ::testing::ValuesIn(kReadUntilCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Rs232FakeTest, PurgesReachTheDeviceAndEmptyTheRing) {
    ASSERT_TRUE(port_.OpenWith(1, 9600, 'N', 8, 1));
    Feed("stale");
    port_.PurgeInput();
    EXPECT_EQ(port_.BytesAvailable(), 0u);
    port_.PurgeOutput();
    EXPECT_EQ(port_.PendingOutputCount(), 0u);
    const std::vector<std::string> calls = Record().calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "flush input"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "flush output"), calls.end());
}

struct OpenFaultCase {
    const char* name;
    SerialFault open_fault;  // what Open refuses with
    SerialFault line_fault;  // what ApplyLine refuses with
    SerialFaultKind kept;
};

void PrintTo(const OpenFaultCase& row, std::ostream* out) {
    *out << row.name;
}

// clang-format off
const OpenFaultCase kOpenFaultCases[] = {
    {"permission", MakeFault(SerialFaultKind::kPermissionDenied, SerialStep::kOpen, EACCES), {},
     SerialFaultKind::kPermissionDenied},
    {"busy",       MakeFault(SerialFaultKind::kBusy, SerialStep::kOpen, EBUSY), {},
     SerialFaultKind::kBusy},
    {"missing",    MakeFault(SerialFaultKind::kDeviceMissing, SerialStep::kOpen, ENOENT), {},
     SerialFaultKind::kDeviceMissing},
    {"settings",   {}, MakeFault(SerialFaultKind::kSettingsRefused, SerialStep::kSettings, EINVAL),
     SerialFaultKind::kSettingsRefused},
};
// clang-format on

class Rs232OpenFaultTest : public Rs232FakeTest,
                           public ::testing::WithParamInterface<OpenFaultCase> {};

TEST_P(Rs232OpenFaultTest, AFailedOpenKeepsItsReasonAndLeavesThePortClosed) {
    state_.open_fault = GetParam().open_fault;
    state_.line_fault = GetParam().line_fault;
    EXPECT_FALSE(port_.OpenWith(4, 9600, 'N', 8, 1));
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_EQ(port_.LastFault().kind, GetParam().kept);
    EXPECT_EQ(port_.LastFault().device, "/dev/fake4");
    EXPECT_EQ(Record().calls.back(), GetParam().line_fault.Failed() ? "close" : "open /dev/fake4");
    // A probe says the same, but sets no line.
    const bool settings_only = GetParam().line_fault.Failed();
    EXPECT_EQ(port_.OpenPort(true), settings_only);
    EXPECT_EQ(port_.LastFault().kind, settings_only ? SerialFaultKind::kNone : GetParam().kept);

    // The next open that works forgets it.
    state_.open_fault = {};
    state_.line_fault = {};
    ASSERT_TRUE(port_.OpenWith(4, 9600, 'N', 8, 1));
    EXPECT_FALSE(port_.LastFault().Failed());
}

INSTANTIATE_TEST_SUITE_P(Table, Rs232OpenFaultTest, ::testing::ValuesIn(kOpenFaultCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
