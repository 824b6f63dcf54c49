// Find, Read and Send against kvsim while the interface sends readings, and through an adapter
// that delivers in batches: each succeeds as on a quiet line, on the same port, with the same
// commands at the same line settings, and the same record read or sent.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "comm/kv_connection.h"
#include "comm/kvsim_fixture.h"
#include "comm/rs232.h"
#include "comm/rs232_link.h"
#include "comm/serial_fault_text.h"
#include "fake_link.h"
#include "platform/serial_device_map.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"
#include "support/background_process.h"
#include "support/temp_dir.h"

namespace {

struct LineMode {
    const char* name;
    std::vector<std::string> args;
};

// clang-format off
const LineMode kModes[] = {
    {"quiet",                        {}},
    {"a_reading_in_the_reply",       {"--reading-in-reply"}},
    {"a_reading_every_50_ms",        {"--reading-every", "50", "--readings-in-exchanges"}},
    {"a_flood",                      {"--flood", "--readings-in-exchanges"}},
    {"batches_every_16_ms",          {"--latency", "16"}},
    {"batches_every_32_ms",          {"--latency", "32"}},
    {"readings_and_16_ms_batches",   {"--reading-every", "50", "--readings-in-exchanges",
                                      "--reading-in-reply", "--latency", "16"}},
};
// clang-format on

void PrintTo(const LineMode& mode, std::ostream* out) {
    *out << mode.name;
}

enum class Operation { kFind, kRead, kSend };

const char* OperationName(Operation operation) {
    switch (operation) {
        case Operation::kFind:
            return "find";
        case Operation::kRead:
            return "read";
        default:
            return "send";
    }
}

// The commands kvsim heard, with the line settings each arrived at, in order.
std::vector<std::string> Commands(const std::string& log) {
    std::vector<std::string> commands;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t at = line.find('<');
        if (at != std::string::npos && line.find(" at ") != std::string::npos) {
            commands.push_back(line.substr(at));
        }
    }
    return commands;
}

const std::vector<std::string> kFindCommands = {"<@:B at 9600-N-8-1", "<* at 9600-N-8-1"};

// A setup the defaults do not have, at the host link kvsim runs.
PARAM_KV HeldSetup() {
    PARAM_KV record{};
    ResetToDefaults(record, kModelKv8);
    record.start_channel = 3;
    return record;
}

const PARAM_KV kHeld = HeldSetup();

PARAM_KV SentSetup() {
    PARAM_KV record = HeldSetup();
    record.start_channel = 6;
    NormalizeParams(record, kModelKv8);
    return record;
}

class InFlightKvsimTest : public ::testing::TestWithParam<std::tuple<LineMode, Operation>> {
protected:
    void SetUp() override {
        const LineMode& mode = std::get<0>(GetParam());
        ASSERT_TRUE(WriteSetupFile(dir_.File("held.vlmw_kv"), HeldSetup()));
        std::vector<std::string> args = {"--link",  Link(),
                                         "--log",   dir_.File("kvsim.log"),
                                         "--setup", dir_.File("held.vlmw_kv")};
        args.insert(args.end(), mode.args.begin(), mode.args.end());
        ASSERT_TRUE(kvsim_.Start(KVSIM_PATH, args, dir_.File("kvsim.out")));
        ASSERT_TRUE(kvsim_.WaitForPath(Link()));
        store_.WriteProfileString(kSerialDeviceMapSection, ComPortName(1), Link());
    }

    std::string Link() const { return dir_.File("kv"); }
    std::string KvsimLog() const {
        std::ifstream in(dir_.File("kvsim.log"));
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    CTemp_Dir dir_;
    CBackground_Process kvsim_;
    CMemory_Settings_Store store_;
    CRS232 port_;
    CRS232_Link link_{port_, store_};
    CRecording_Feedback feedback_;
    // COM1 alone is usable: the search's first candidate, 9600 N-8-1, is the interface's.
    CKv_Connection connection_{
        store_,
        link_,
        feedback_,
        {[] { return std::vector<std::string>{}; }, [](const std::string&) { return true; }}};
};

TEST_P(InFlightKvsimTest, SucceedsAsOnAQuietLine) {
    const Operation operation = std::get<1>(GetParam());
    std::vector<std::string> expected = kFindCommands;
    PARAM_KV record{};
    ResetToDefaults(record, kModelKv8);
    switch (operation) {
        case Operation::kFind:
            ASSERT_TRUE(connection_.Find(kModelKv8)) << FaultReason(link_.LastFault());
            break;
        case Operation::kRead:
            ASSERT_EQ(connection_.ReadParameters(kModelKv8, record), TransferResult::kDone)
                << FaultReason(link_.LastFault());
            EXPECT_EQ(std::memcmp(&record, &kHeld, sizeof record), 0);
            expected.insert(expected.end(), {"<@:H at 9600-N-8-1", "<@:A at 57600-N-8-1",
                                             "<@:A at 57600-N-8-1", "<@:I at 57600-N-8-1"});
            break;
        case Operation::kSend:
            record = SentSetup();
            ASSERT_EQ(connection_.SendParameters(kModelKv8, record), TransferResult::kDone)
                << FaultReason(link_.LastFault());
            expected.insert(expected.end(), {"<@:H at 9600-N-8-1", "<@:C at 57600-N-8-1"});
            break;
    }
    EXPECT_EQ(connection_.Settings().port, (PortSettings{1, 9600, 'N', 8, 1}));
    EXPECT_EQ(connection_.Status().model_number, "KV8-00  (8+1 ports)");
    EXPECT_EQ(connection_.Status().serial_number, "000123");
    const std::string log = KvsimLog();
    EXPECT_EQ(Commands(log), expected) << log;
    EXPECT_EQ(log.find("ignored"), std::string::npos) << log;
    EXPECT_EQ(log.find("unknown bytes"), std::string::npos) << log;
    if (operation == Operation::kSend) {
        EXPECT_NE(log.find("setup taken"), std::string::npos) << log;
        // The interface holds what was sent: read it back.
        PARAM_KV held{};
        ASSERT_EQ(connection_.ReadParameters(kModelKv8, held), TransferResult::kDone);
        EXPECT_EQ(std::memcmp(&held, &record, sizeof held), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, InFlightKvsimTest,
                         ::testing::Combine(::testing::ValuesIn(kModes),
                                            ::testing::Values(Operation::kFind, Operation::kRead,
                                                              Operation::kSend)),
                         [](const auto& row) {
                             return std::string(std::get<0>(row.param).name) + "_" +
                                    OperationName(std::get<1>(row.param));
                         });

// A flood goes on for the next holder of the port, after one has closed it and the readings
// had nowhere to go meanwhile.
TEST_F(KvsimTest, AFloodGoesOnAcrossReopeningsOfThePort) {
    StartKvsim({"--flood", "--host", "9600-N-8-1"});
    const PortSettings line{kPort, 9600, 'N', 8, 1};
    for (int holder = 0; holder < 3; ++holder) {
        SCOPED_TRACE(holder);
        ASSERT_TRUE(port_.OpenWith(line));
        port_.PurgeInput();
        uint8_t bytes[200];
        EXPECT_EQ(port_.ReadCount(bytes, sizeof bytes, std::chrono::milliseconds(2000)),
                  sizeof bytes);
        port_.ClosePort();
        // Long enough for the host's side to fill up while nobody reads.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }
}

}  // namespace
