#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kept_readings_fixture.h"
#include "readings/reading_history.h"
#include "support/temp_dir.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The rows as the history gives them back.
std::vector<std::string> Rows(const CReading_History& history) {
    std::vector<std::string> rows;
    history.ForEach([&rows](const CsvReading& reading) { rows.push_back(CsvLine(reading)); });
    return rows;
}

// The file that Save as CSV wrote before the history was kept compactly: every byte stays.
TEST(ReadingHistory, SavesTheCsvByteForByteAsBefore) {
    CReading_History history;
    for (const KeptReadingCase& kept : KeptReadingCases()) {
        history.Add(kept.when, kept.packet);
    }
    CTemp_Dir dir;
    std::string reason;
    ASSERT_TRUE(history.SaveCsv(dir.File("readings.csv"), reason)) << reason;
    const std::string expected = Slurp(KEPT_READINGS_CSV);
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(Slurp(dir.File("readings.csv")) == expected);
    EXPECT_FALSE(history.Dropped());
}

// Beyond the limit the oldest go, block after block of the arena, and the rest stay whole:
// long packets fill several blocks, a clock set back and a month's pause start new ones.
TEST(ReadingHistory, KeepsTheNewestReadingsUpToItsLimit) {
    const LogClock::time_point start =
        LogClock::time_point(std::chrono::seconds(1797097801)) + std::chrono::milliseconds(7);
    std::vector<KeptReadingCase> sent;
    for (int k = 0; k < 3000; ++k) {
        LogClock::time_point when = start + std::chrono::milliseconds(k);
        if (k >= 1500 && k < 1600) {
            when -= std::chrono::hours(1);
        } else if (k >= 2000) {
            when += std::chrono::hours(24 * 60);
        }
        const std::string number = std::to_string(k);
        sent.push_back(k % 2 == 0 ? KeptReadingCase{when, KeptRaw(std::string(200, 'r') + number)}
                                  : KeptReadingCase{when, KeptReading(k % 10, k, number, k,
                                                                      "#" + number + "\r")});
    }
    for (const std::size_t limit : {std::size_t{1}, std::size_t{700}, std::size_t{2999}}) {
        CReading_History history(limit);
        for (const KeptReadingCase& kept : sent) {
            history.Add(kept.when, kept.packet);
        }
        EXPECT_EQ(history.Size(), limit);
        EXPECT_TRUE(history.Dropped());
        std::vector<std::string> expected;
        for (std::size_t k = sent.size() - limit; k < sent.size(); ++k) {
            expected.push_back(CsvLine(sent[k].when, sent[k].packet));
        }
        EXPECT_TRUE(Rows(history) == expected) << "limit " << limit;
        history.Clear();
        EXPECT_EQ(history.Size(), 0u);
        EXPECT_FALSE(history.Dropped());
        EXPECT_TRUE(Rows(history).empty());
    }
}

TEST(ReadingHistory, AFileThatCannotBeWrittenGivesTheSystemsReason) {
    CReading_History history;
    history.Add(LogClock::now(), KeptRaw("x\r"));
    CTemp_Dir dir;
    std::string reason;
    EXPECT_FALSE(history.SaveCsv(dir.File("no such folder/readings.csv"), reason));
    EXPECT_FALSE(reason.empty());
}

}  // namespace
