#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "readings/reading_decoder.h"
#include "readings/reading_log.h"

// Readings of every kind a monitor keeps, with the times they came at: named and unnamed
// channels, values in every style, packets without a value, raw packets holding the CSV's own
// separators, control bytes and bytes above 127, and a long run of readings as a flood gives,
// several to a batch. tests/readings/data/kept_readings.csv holds them as saved.
struct KeptReadingCase {
    LogClock::time_point when;
    DecodedPacket packet;
};

inline DecodedPacket KeptReading(int row, int channel, std::string value_text, double value,
                                 std::string bytes) {
    DecodedPacket packet;
    packet.row = row;
    packet.channel = channel;
    packet.has_value = !value_text.empty();
    packet.value = value;
    packet.value_text = std::move(value_text);
    packet.bytes = std::move(bytes);
    return packet;
}

inline DecodedPacket KeptRaw(std::string bytes) {
    DecodedPacket packet;
    packet.raw = true;
    packet.bytes = std::move(bytes);
    return packet;
}

inline std::vector<KeptReadingCase> KeptReadingCases() {
    using std::chrono::microseconds;
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    // 2026-12-12 17:50:01.042 UTC, and a time that is not a whole millisecond.
    const LogClock::time_point start = LogClock::time_point(seconds(1797097801)) + milliseconds(42);
    const LogClock::time_point odd = start + microseconds(999999);
    std::vector<KeptReadingCase> cases = {
        {start, KeptReading(1, 1, "2.5001", 2.5001, "01,    2.5001\r")},
        {start, KeptReading(0, 0, "+003.5795", 3.5795, "    3.5795\t")},
        {start, KeptRaw("ab\"c\x1b\r")},
        {odd, KeptReading(3, 12, "", 0.0, "Label 12\r")},
        {odd, KeptReading(2, 27, "-12.5000", -12.5, "AA,LBL,-12.5000\r\n")},
        {odd, KeptRaw(std::string("a,b\0c\xe9\xff\x7f\n", 10))},
        {odd, KeptRaw("98\r")},
        {start + seconds(86400), KeptReading(9, 5, "+03.5795", 3.5795, "05+03.5795\r")},
        {start + seconds(86400), KeptRaw(std::string(256, 'x'))},
        {start + seconds(86400), KeptReading(4, 4, "4", 4.0, "\"04\",4\r")},
    };
    // A flood: nine channels in turn, a few to a batch, each batch 20 ms after the last.
    LogClock::time_point batch = start + seconds(90000);
    for (int k = 0; k < 2000; ++k) {
        if (k % 3 == 0) {
            batch += milliseconds(20) + microseconds(k % 7);
        }
        const int row = 1 + k % 9;
        char value[16];
        std::snprintf(value, sizeof value, "%.4f", 2.5 + static_cast<double>(k % 23) / 10000.0);
        char bytes[32];
        std::snprintf(bytes, sizeof bytes, "%02d,%10s\r", row, value);
        cases.push_back({batch, KeptReading(row, row, value, 2.5, bytes)});
    }
    return cases;
}
