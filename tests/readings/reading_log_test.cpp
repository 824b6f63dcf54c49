#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "../grid/grid_test_records.h"
#include "readings/reading_csv.h"
#include "readings/reading_log.h"
#include "readings/reading_stats.h"

namespace {

DecodedPacket Reading(int row, int channel, const char* text, double value, const char* bytes) {
    DecodedPacket packet;
    packet.row = row;
    packet.channel = channel;
    packet.has_value = *text != '\0';
    packet.value = value;
    packet.value_text = text;
    packet.bytes = bytes;
    return packet;
}

DecodedPacket Raw(const char* bytes) {
    DecodedPacket packet;
    packet.raw = true;
    packet.bytes = bytes;
    return packet;
}

// 2026-12-12 17:50:01.042 UTC
const LogClock::time_point kWhen =
    LogClock::time_point(std::chrono::seconds(1797097801)) + std::chrono::milliseconds(42);

TEST(ReadingLog, CsvRowsNameTheChannelAndKeepTheTextInTheNotation) {
    struct Case {
        const char* name;
        DecodedPacket packet;
        const char* line;
    };
    const Case cases[] = {
        {"reading", Reading(1, 1, "2.5001", 2.5001, "01,    2.5001\r"),
         "2026-12-12T17:50:01.042Z,1,2.5001,\"01,    2.5001{CR}\""},
        {"unknown_channel", Reading(0, 0, "+003.5795", 3.5795, "    3.5795\t"),
         "2026-12-12T17:50:01.042Z,?,+003.5795,    3.5795{Tab}"},
        {"raw", Raw("ab\"c\x1b\r"), "2026-12-12T17:50:01.042Z,raw,,\"ab\"\"c{Esc}{CR}\""},
        {"no_value", Reading(3, 12, "", 0.0, "Label 12\r"),
         "2026-12-12T17:50:01.042Z,12,,Label 12{CR}"},
    };
    EXPECT_EQ(CsvHeader(), "time,channel,value,text");
    for (const Case& c : cases) {
        EXPECT_EQ(CsvLine(kWhen, c.packet), c.line) << c.name;
    }
}

TEST(ReadingLog, ChannelTagsFollowTheLettersOfTheSetup) {
    PARAM_KV record = DefaultRecord(kModelKv8);
    EXPECT_EQ(ChannelTag(record, kModelKv8, Reading(2, 2, "1", 1, "1\r")), "B");
    EXPECT_EQ(ChannelTag(record, kModelKv8, Reading(0, 0, "1", 1, "1\r")), "?");
    EXPECT_EQ(ChannelTag(record, kModelKv8, Raw("x\r")), "raw");
    record.start_channel = 20;
    EXPECT_EQ(ChannelTag(record, kModelKv8, Reading(2, 21, "1", 1, "1\r")), "21");
    const std::string line =
        TerminalLine(record, kModelKv8, kWhen, Reading(2, 21, "1.5", 1.5, "21,1.5\r"));
    EXPECT_NE(line.find("  21            1.5  \"21,1.5{CR}\""), std::string::npos) << line;
}

TEST(ReadingStats, KeepCountRangeMeanAndTheRecentValues) {
    CReading_Stats stats;
    const double values[] = {2.0, -1.0, 4.0};
    for (const double value : values) {
        stats.Add(Reading(3, 3, "v", value, "v\r"));
    }
    stats.Add(Reading(3, 3, "", 0.0, "\r"));  // counted, no value
    stats.Add(Reading(0, 0, "7", 7.0, "7\r"));
    stats.Add(Raw("??\r"));
    const ChannelStats& row3 = stats.Of(3);
    EXPECT_EQ(row3.count, 4u);
    EXPECT_EQ(row3.values, 3u);
    EXPECT_EQ(row3.latest, 4.0);
    EXPECT_EQ(row3.minimum, -1.0);
    EXPECT_EQ(row3.maximum, 4.0);
    EXPECT_DOUBLE_EQ(row3.Mean(), 5.0 / 3.0);
    EXPECT_EQ(stats.Of(0).count, 1u);
    EXPECT_EQ(stats.Readings(), 5u);
    EXPECT_EQ(stats.Raw(), 1u);
    for (std::size_t k = 0; k < CReading_Stats::kRecentKept + 10; ++k) {
        stats.Add(Reading(1, 1, "v", static_cast<double>(k), "v\r"));
    }
    EXPECT_EQ(stats.Of(1).recent.size(), CReading_Stats::kRecentKept);
    EXPECT_EQ(stats.Of(1).recent.front(), 10.0);
    stats.Clear();
    EXPECT_EQ(stats.Readings(), 0u);
    EXPECT_EQ(stats.Of(3).count, 0u);
    EXPECT_TRUE(std::isinf(stats.Of(3).minimum));
}

}  // namespace
