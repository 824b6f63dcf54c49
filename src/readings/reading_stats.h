#pragma once

#include <cstddef>
#include <deque>
#include <limits>
#include <string>

#include "readings/reading_decoder.h"

// Per channel: the latest value, how many readings came, their range and mean, and the last
// few hundred values for a plot. Channel rows 1-9; row 0 collects readings whose channel the
// text does not name.
struct ChannelStats {
    std::size_t count = 0;   // readings, with or without a value
    std::size_t values = 0;  // readings that carried a value
    double latest = 0.0;
    std::string latest_text;  // the latest value as sent
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
    double sum = 0.0;
    std::deque<double> recent;  // oldest first

    double Mean() const { return values == 0 ? 0.0 : sum / static_cast<double>(values); }
};

class CReading_Stats {
public:
    static constexpr std::size_t kRecentKept = 400;
    static constexpr int kKeys = 10;  // row 0 (channel unknown) and rows 1-9

    void Add(const DecodedPacket& packet);
    void Clear();
    const ChannelStats& Of(int row) const { return channels_[static_cast<std::size_t>(row)]; }
    std::size_t Readings() const { return readings_; }
    std::size_t Raw() const { return raw_; }

private:
    ChannelStats channels_[kKeys];
    std::size_t readings_ = 0;
    std::size_t raw_ = 0;
};
