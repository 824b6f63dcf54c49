/*
 * Folds decoded packets into per-row statistics and counts packets that fit no row as raw.
 */
#include "readings/reading_stats.h"

#include <algorithm>

void CReading_Stats::Add(const DecodedPacket& packet) {
    // A row outside 0-9 counts as raw, which keeps the index within channels_.
    if (packet.raw || packet.row < 0 || packet.row >= kKeys) {
        ++raw_;
        return;
    }
    ++readings_;
    ChannelStats& channel = channels_[static_cast<std::size_t>(packet.row)];
    ++channel.count;
    // A reading without a value adds to the count but leaves latest, range and mean as they were.
    if (!packet.has_value) {
        return;
    }
    ++channel.values;
    channel.latest = packet.value;
    channel.latest_text = packet.value_text;
    channel.minimum = std::min(channel.minimum, packet.value);
    channel.maximum = std::max(channel.maximum, packet.value);
    channel.sum += packet.value;
    channel.recent.push_back(packet.value);
    if (channel.recent.size() > kRecentKept) {
        channel.recent.pop_front();
    }
}

// Assigning a fresh object also resets minimum and maximum to their infinities.
void CReading_Stats::Clear() {
    *this = CReading_Stats{};
}
