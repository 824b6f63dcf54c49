#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "readings/reading_csv.h"
#include "readings/reading_decoder.h"
#include "readings/reading_log.h"

// The readings a monitor keeps for Save as CSV, oldest first, up to a limit; beyond it the
// oldest go. A reading is kept compactly, as what its CSV row needs: the time to the
// millisecond, the channel, and the packet's bytes in a shared arena with the value as a
// place within them. A million readings of a usual setup take about 30 MB.
class CReading_History {
public:
    static constexpr std::size_t kKept = 1000000;

    explicit CReading_History(std::size_t limit = kKept) : limit_(limit) {}

    void Add(LogClock::time_point when, const DecodedPacket& packet);
    void Clear();
    std::size_t Size() const { return size_; }
    std::size_t Limit() const { return limit_; }
    // Readings were let go since the last Clear, as more came than the limit.
    bool Dropped() const { return dropped_; }

    // Each kept reading, oldest first.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (const Block& block : blocks_) {
            for (std::size_t k = block.first; k < block.entries.size(); ++k) {
                visit(ReadingOf(block, block.entries[k]));
            }
        }
    }
    // A file with a row for each kept reading; false with the system's reason when it cannot
    // be written.
    bool SaveCsv(const std::string& path, std::string& reason) const;

private:
    // 16 bytes a reading, besides its bytes in the arena.
    struct Entry {
        uint32_t milliseconds;  // after the block's base time
        uint16_t offset;        // of the packet in the block's arena
        uint16_t length;
        uint16_t value_offset;  // of the value's text in the arena
        uint16_t value_length;
        int16_t channel;
        int8_t row;
        uint8_t raw;
    };
    static_assert(sizeof(Entry) == 16);
    struct Block {
        int64_t base_milliseconds = 0;  // since the clock's epoch
        std::vector<Entry> entries;
        std::string arena;
        std::size_t first = 0;  // the entries before it were let go
    };

    static CsvReading ReadingOf(const Block& block, const Entry& entry);
    Block& BlockFor(int64_t milliseconds, std::size_t bytes);
    void DropOldest();

    std::size_t limit_;
    std::deque<Block> blocks_;
    std::size_t size_ = 0;
    bool dropped_ = false;
};
