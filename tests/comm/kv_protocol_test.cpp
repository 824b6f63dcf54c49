// The exchanges' rules and their bytes on the wire, over a fake device.

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "comm/fake_serial_device.h"
#include "comm/kv_protocol.h"
#include "setup/param_ops.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

struct IdentifyCase {
    const char* name;
    std::string reply;
    PortSettings settings;
    int model;
    bool accepted;
};

// Rows print as their names, so that test names stay short and stable.
void PrintTo(const IdentifyCase& row, std::ostream* out) {
    *out << row.name;
}

// clang-format off
const IdentifyCase kIdentifyCases[] = {
    {"kv8_at_9600_n81",      "KV8-00,V2.10    9600-N-8-1\r", {1, 9600, 'N', 8, 1},   kModelKv8, true},
    {"kv4_at_115200_e72",    "KV4-00,xxxxxxx115200-E-7-2\r", {1, 115200, 'E', 7, 2}, kModelKv4, true},
    {"kv8_tag_for_kv4",      "KV8-00,V2.10    9600-N-8-1\r", {1, 9600, 'N', 8, 1},   kModelKv4, false},
    {"tag_in_lower_case",    "kv8-00,V2.10    9600-N-8-1\r", {1, 9600, 'N', 8, 1},   kModelKv8, false},
    {"echo_of_other_parity", "KV8-00,V2.10    9600-E-7-1\r", {1, 9600, 'N', 8, 1},   kModelKv8, false},
    {"echo_of_other_rate",   "KV8-00,V2.10   19200-N-8-1\r", {1, 9600, 'N', 8, 1},   kModelKv8, false},
    {"28_bytes",             "KV8-00,V2.10     9600-N-8-1\r", {1, 9600, 'N', 8, 1},  kModelKv8, false},
    {"26_bytes",             "KV8-00,V2.10   9600-N-8-1\r",  {1, 9600, 'N', 8, 1},   kModelKv8, false},
};
// clang-format on

class IdentifyRuleTest : public ::testing::TestWithParam<IdentifyCase> {};

TEST_P(IdentifyRuleTest, AcceptsOnlyTheExactLine) {
    const IdentifyCase& c = GetParam();
    const Bytes reply = ToBytes(c.reply);
    EXPECT_EQ(IdentificationMatches(reply.data(), reply.size(), c.settings, c.model), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(Table, IdentifyRuleTest, ::testing::ValuesIn(kIdentifyCases),
                         [](const auto& row) { return std::string(row.param.name); });

struct ScanCase {
    const char* name;
    std::string received;
    bool found;
    std::string first_line;  // quoted by a failure
};

void PrintTo(const ScanCase& row, std::ostream* out) {
    *out << row.name;
}

const std::string kReply = "KV8-00,V2.10    9600-N-8-1\r";

// clang-format off
const ScanCase kScanCases[] = {
    {"reply_alone",             kReply,                                true,  kReply},
    {"after_a_reading",         "+1.0003\r" + kReply,                  true,  "+1.0003\r"},
    {"after_a_tab_ended_one",   "+1.0003\t" + kReply,                  true,  "+1.0003\tKV8-00,V2.10    960"},
    {"after_a_reading's_tail",  "03\r\n" + kReply + "+1.0001\r",        true,  "03\r"},
    {"wrong_model_has_the_form", "KV4-00,V2.10    9600-N-8-1\r",        true,  "KV4-00,V2.10    9600-N-8-1\r"},
    {"one_byte_too_long",       "KV8-00,V2.10     9600-N-8-1\r",       false, "KV8-00,V2.10     9600-N-8-1\r"},
    {"one_byte_too_short",      "KV8-00,V2.10   9600-N-8-1\r",         false, "KV8-00,V2.10   9600-N-8-1\r"},
    {"readings_only",           "+1.0003\r+0.9998\r",                  false, "+1.0003\r"},
    {"reply_without_its_cr",    "KV8-00,V2.10    9600-N-8-1",          false, "KV8-00,V2.10    9600-N-8-1"},
};
// clang-format on

class IdentificationScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(IdentificationScanTest, FindsTheReplyByItsFormAmongReadings) {
    const ScanCase& c = GetParam();
    CIdentification_Scanner scanner;
    bool found = false;
    for (char byte : c.received) {
        if (scanner.Take(static_cast<uint8_t>(byte))) {
            found = true;
            break;
        }
    }
    EXPECT_EQ(found, c.found);
    if (c.found) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(scanner.Reply()), kIdentifyLineSize),
                  c.received.substr(c.received.find("KV"), kIdentifyLineSize));
    }
    EXPECT_EQ(scanner.FirstLine(), c.first_line);
}

INSTANTIATE_TEST_SUITE_P(Table, IdentificationScanTest, ::testing::ValuesIn(kScanCases),
                         [](const auto& row) {
                             std::string name = row.param.name;
                             std::erase(name, '\'');
                             return name;
                         });

TEST(BannerLine, LabelsAtTheFirstByteCarryTheirValues) {
    BannerInfo info;
    const auto take = [&info](const std::string& line) {
        return TakeBannerLine(reinterpret_cast<const uint8_t*>(line.data()), line.size(), info);
    };
    EXPECT_TRUE(take("  Model Number.......  KV8-00"));
    EXPECT_TRUE(take("  Serial number......  "));         // empty: stays absent
    EXPECT_FALSE(take("\n  Firmware version...  2.10"));  // a line feed first: skipped
    EXPECT_FALSE(take("Tallwyn Kv8 Interface"));
    EXPECT_TRUE(take("  Firmware date......  2024"));
    EXPECT_TRUE(take("  Firmware date......  2025"));  // a later line replaces
    EXPECT_EQ(info.model_name.value_or("-"), "KV8-00");
    EXPECT_FALSE(info.serial_number.has_value());
    EXPECT_FALSE(info.firmware_version.has_value());
    EXPECT_EQ(info.firmware_date.value_or("-"), "2025");
    EXPECT_FALSE(info.Complete());
}

class ProtocolFakeTest : public ::testing::Test {
protected:
    ProtocolFakeTest() : port_(std::make_unique<CFake_Serial_Device>(state_)) {
        ResetToDefaults(image_, kModelKv8);
        image_.start_channel = 7;
    }
    const uint8_t* ImageBytes() const { return reinterpret_cast<const uint8_t*>(&image_); }
    Bytes Written() {
        std::lock_guard<std::mutex> lock(state_.mutex);
        return state_.record.written;
    }
    // The interface's dump follows each "<@:A" of a read.
    void AnswerEachReadCommandWithTheImage() {
        const Bytes image(ImageBytes(), ImageBytes() + kSetupImageSize);
        state_.answers.push_back({8, image});   // "<@:H<@:A"
        state_.answers.push_back({12, image});  // the second "<@:A"
    }
    std::vector<SerialLine> Lines() {
        std::lock_guard<std::mutex> lock(state_.mutex);
        return state_.record.lines;
    }
    // The interface echoes the image that follows "<@:H" and "<@:C".
    void EchoTheImage() {
        state_.echo_from = 8;
        state_.echo_to = 8 + kSetupImageSize;
    }
    // What an accepted send writes: the commands, the image and the accept byte.
    Bytes AcceptedSendBytes() const {
        Bytes expected = ToBytes("<@:H<@:C");
        expected.insert(expected.end(), ImageBytes(), ImageBytes() + kSetupImageSize);
        expected.push_back(0xD4);
        return expected;
    }

    const PortSettings host_{2, 19200, 'E', 7, 1};
    CFake_Serial_Device::State state_;
    CRS232 port_;
    PARAM_KV image_{};
};

// A reading on its way when "<@:B" goes out comes before the reply; the reply is taken, and
// what follows it stays for the banner.
TEST_F(ProtocolFakeTest, IdentifyTakesTheReplyThatFollowsAReading) {
    const PortSettings settings{2, 9600, 'N', 8, 1};
    state_.answers.push_back({4, ToBytes("+1.0003\rKV8-00,V2.10    9600-N-8-1\r+0.99")});
    ASSERT_TRUE(Identify(port_, settings, kModelKv8));
    EXPECT_EQ(Written(), ToBytes("<@:B"));
    uint8_t rest[8] = {};
    EXPECT_EQ(port_.Read(rest, sizeof rest), 5u);
    port_.ClosePort();

    // A reply of the wrong model is still the reply, and names the model.
    state_.answers.push_back({8, ToBytes("+1.0003\rKV4-00,V2.10    9600-N-8-1\r")});
    EXPECT_FALSE(Identify(port_, settings, kModelKv8));
    EXPECT_EQ(port_.LastFault().kind, SerialFaultKind::kWrongModel);

    // Readings and no reply: the failure quotes the first line.
    state_.answers.push_back({12, ToBytes("+1.0003\r+1.0004\r")});
    EXPECT_FALSE(Identify(port_, settings, kModelKv8));
    EXPECT_EQ(port_.LastFault().kind, SerialFaultKind::kGarbledReply);
    EXPECT_EQ(port_.LastFault().reply, "+1.0003\r");
}

TEST_F(ProtocolFakeTest, ReadSetupSendsItsCommandsAtTheRightRates) {
    AnswerEachReadCommandWithTheImage();
    PARAM_KV read{};
    ASSERT_TRUE(ReadSetup(port_, host_, read));
    EXPECT_EQ(std::memcmp(&read, &image_, sizeof read), 0);
    EXPECT_EQ(Written(), ToBytes("<@:H<@:A<@:A<@:I"));
    const std::vector<SerialLine> lines = {{19200, 'E', 7, 1}, {57600, 'N', 8, 1}};
    EXPECT_EQ(Lines(), lines);
    EXPECT_FALSE(port_.IsOpen());
}

// Readings that came at the host link before the interface changed over wait in the input:
// they are no part of the dump or the echo, and the bytes sent stay the same.
TEST_F(ProtocolFakeTest, ReadingsWaitingBeforeATransferAreNotTakenForTheReply) {
    const Bytes readings = ToBytes("+1.0003\r+0.9998\r+1.00");
    state_.input.assign(readings.begin(), readings.end());
    AnswerEachReadCommandWithTheImage();
    PARAM_KV read{};
    ASSERT_TRUE(ReadSetup(port_, host_, read));
    EXPECT_EQ(std::memcmp(&read, &image_, sizeof read), 0);
    EXPECT_EQ(Written(), ToBytes("<@:H<@:A<@:A<@:I"));

    {
        std::lock_guard<std::mutex> lock(state_.mutex);
        state_.input.assign(readings.begin(), readings.end());
        state_.record.written.clear();
        EchoTheImage();
    }
    ASSERT_TRUE(SendSetup(port_, host_, image_));
    EXPECT_EQ(Written(), AcceptedSendBytes());
}

TEST_F(ProtocolFakeTest, SendSetupWritesImageAndAcceptByteAfterAMatchingEcho) {
    EchoTheImage();
    ASSERT_TRUE(SendSetup(port_, host_, image_));
    EXPECT_EQ(Written(), AcceptedSendBytes());
    EXPECT_FALSE(port_.IsOpen());
}

TEST_F(ProtocolFakeTest, SendSetupFailsWhenTheAcceptByteCannotBeWritten) {
    EchoTheImage();
    state_.fail_after = 8 + kSetupImageSize;  // everything but the accept byte goes out
    EXPECT_FALSE(SendSetup(port_, host_, image_));
    EXPECT_EQ(Written().size(), 8 + kSetupImageSize);
    // The device's own reason, not a byte that merely did not leave in time.
    const SerialFault fault = port_.LastFault();
    EXPECT_EQ(fault.kind, SerialFaultKind::kSystemError);
    EXPECT_EQ(fault.step, SerialStep::kWrite);
    EXPECT_EQ(fault.os_error, EIO);
}

TEST_F(ProtocolFakeTest, ACommandTheDeviceRefusesFailsTheTransferWithTheWritesReason) {
    state_.fail_writes = true;
    state_.write_fault = MakeFault(SerialFaultKind::kHungUp, SerialStep::kWrite, ENXIO);
    const auto start = std::chrono::steady_clock::now();
    PARAM_KV read{};
    EXPECT_FALSE(ReadSetup(port_, host_, read));
    EXPECT_LT(std::chrono::steady_clock::now() - start, kCommandSendLimit)
        << "a refused write is no wait for a slow line";
    const SerialFault fault = port_.LastFault();
    EXPECT_EQ(fault.kind, SerialFaultKind::kHungUp);
    EXPECT_EQ(fault.step, SerialStep::kWrite);
    EXPECT_EQ(fault.os_error, ENXIO);
}

TEST_F(ProtocolFakeTest, SendSetupAnswersAWrongEchoWithASpace) {
    state_.answers.push_back({8, Bytes(kSetupImageSize, 0x00)});  // nothing like the image
    EXPECT_FALSE(SendSetup(port_, host_, image_));
    const Bytes written = Written();
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), 0x20);
    EXPECT_EQ(written.size(), 8 + kSetupImageSize + 1);
}

// The writer thread may be slow to start under load: the rate must not change before the
// command has left.
TEST_F(ProtocolFakeTest, TheRateChangesOnlyAfterTheCommandHasLeft) {
    AnswerEachReadCommandWithTheImage();
    state_.stall_writes = true;
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::lock_guard<std::mutex> lock(state_.mutex);
        state_.stall_writes = false;
    });
    PARAM_KV read{};
    const bool done = ReadSetup(port_, host_, read);
    release.join();
    EXPECT_TRUE(done);
    std::lock_guard<std::mutex> lock(state_.mutex);
    ASSERT_EQ(state_.record.lines.size(), 2u);
    EXPECT_EQ(state_.record.lines[1], (SerialLine{57600, 'N', 8, 1}));
    EXPECT_EQ(state_.record.written_at_line[1], 4u) << "\"<@:H\" written before the change";
    const std::vector<std::string>& calls = state_.record.calls;
    const auto drain = std::find(calls.begin(), calls.end(), "drain");
    const auto last_line = std::find(calls.rbegin(), calls.rend(), "line").base() - 1;
    EXPECT_TRUE(drain < last_line) << "the line is drained before the rate changes";
}

TEST_F(ProtocolFakeTest, AWriterThatNeverSendsTheCommandEndsTheTransferAtTheOldRate) {
    state_.stall_writes = true;
    EXPECT_FALSE(SendSetup(port_, host_, image_));
    const std::vector<SerialLine> lines = {{19200, 'E', 7, 1}};
    EXPECT_EQ(Lines(), lines) << "the rate never changes";
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(port_.LastFault().kind, SerialFaultKind::kCommandNotSent);
}

}  // namespace
