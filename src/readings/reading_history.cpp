/*
 * Stores readings compactly in a deque of blocks, each holding a base time, 16-byte entries and a
 * byte arena that the entries index with 16-bit offsets. Add asks BlockFor for a block and appends
 * the packet's bytes to its arena, plus the value when the value is not among those bytes. It then
 * records an entry, and once past the limit it calls DropOldest, which advances the front block's
 * first index and pops the block when all its entries are gone. ForEach and ReadingOf rebuild each
 * reading from base time plus offset and arena slices, and SaveCsv writes them in that order.
 */
#include "readings/reading_history.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

// A block's arena stays below this, so that an Entry can point anywhere into it.
constexpr std::size_t kArenaBytes = 65536;
// Longer packets (the decoder cuts its own at 256 bytes) keep their first bytes.
constexpr std::size_t kLongestKept = 4096;
// An entry's time is a uint32_t count of milliseconds after its block's base, so one block can
// cover at most this span, about 49.7 days.
constexpr int64_t kLongestSpan = std::numeric_limits<uint32_t>::max();

}  // namespace

void CReading_History::Add(LogClock::time_point when, const DecodedPacket& packet) {
    // A limit of zero keeps nothing but still marks the reading as let go.
    if (limit_ == 0) {
        dropped_ = true;
        return;
    }
    // What the row writes: the time cut to whole milliseconds.
    const int64_t milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const std::string_view bytes =
        std::string_view(packet.bytes).substr(0, std::min(packet.bytes.size(), kLongestKept));
    const std::string_view value = std::string_view(packet.value_text).substr(0, kLongestKept);
    // The value is a part of the packet, as sent; else it is kept after the packet.
    std::size_t value_at = value.empty() ? 0 : bytes.find(value);
    const bool apart = value_at == std::string_view::npos;
    Block& block = BlockFor(milliseconds, bytes.size() + (apart ? value.size() : 0));
    const std::size_t offset = block.arena.size();
    block.arena.append(bytes);
    if (apart) {
        // The position is taken relative to offset, so here the value starts right after the
        // packet and value_at equals bytes.size().
        value_at = block.arena.size() - offset;
        block.arena.append(value);
    }
    block.entries.push_back(
        Entry{static_cast<uint32_t>(milliseconds - block.base_milliseconds),
              static_cast<uint16_t>(offset), static_cast<uint16_t>(bytes.size()),
              static_cast<uint16_t>(offset + value_at), static_cast<uint16_t>(value.size()),
              static_cast<int16_t>(std::clamp(packet.channel, -32768, 32767)),
              static_cast<int8_t>(std::clamp(packet.row, -128, 127)),
              packet.raw ? uint8_t{1} : uint8_t{0}});
    // Size passes the limit by at most one and only here, so DropOldest always finds a front block
    // to trim.
    if (++size_ > limit_) {
        DropOldest();
    }
}

CReading_History::Block& CReading_History::BlockFor(int64_t milliseconds, std::size_t bytes) {
    if (!blocks_.empty()) {
        Block& last = blocks_.back();
        const int64_t span = milliseconds - last.base_milliseconds;
        // A new block starts when the time went back, when it lies beyond what an entry's uint32_t
        // can hold, or when the bytes would bring the arena to 65536. For example, an arena of
        // 65500 plus 40 bytes opens a new block. The strict test keeps every offset plus length
        // within uint16_t.
        if (span >= 0 && span <= kLongestSpan && last.arena.size() + bytes < kArenaBytes) {
            return last;
        }
        // Full: what it does not use goes back.
        last.entries.shrink_to_fit();
        last.arena.shrink_to_fit();
    }
    Block& block = blocks_.emplace_back();
    block.base_milliseconds = milliseconds;
    block.arena.reserve(kArenaBytes);
    return block;
}

void CReading_History::DropOldest() {
    Block& oldest = blocks_.front();
    // Dropped entries stay in memory until the whole block is popped.
    if (++oldest.first == oldest.entries.size()) {
        blocks_.pop_front();
    }
    --size_;
    dropped_ = true;
}

void CReading_History::Clear() {
    blocks_.clear();
    size_ = 0;
    dropped_ = false;
}

CsvReading CReading_History::ReadingOf(const Block& block, const Entry& entry) {
    const std::string_view arena(block.arena);
    CsvReading reading;
    reading.when = LogClock::time_point(std::chrono::duration_cast<LogClock::duration>(
        std::chrono::milliseconds(block.base_milliseconds + entry.milliseconds)));
    reading.raw = entry.raw != 0;
    reading.row = entry.row;
    reading.channel = entry.channel;
    reading.value_text = arena.substr(entry.value_offset, entry.value_length);
    reading.bytes = arena.substr(entry.offset, entry.length);
    return reading;
}

bool CReading_History::SaveCsv(const std::string& path, std::string& reason) const {
    CReading_Csv_File file;
    if (file.Open(path)) {
        ForEach([&file](const CsvReading& reading) { file.Write(reading); });
    }
    // Only Close's result decides the outcome, whether or not Open succeeded.
    if (!file.Close()) {
        reason = file.Reason();
        return false;
    }
    return true;
}
