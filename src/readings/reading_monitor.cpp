#include "readings/reading_monitor.h"

#include <algorithm>
#include <string_view>
#include <thread>

namespace {

constexpr std::size_t kChunk = 4096;

}  // namespace

CReading_Monitor::CReading_Monitor(CRS232& port, const PARAM_KV& record, int model)
    : port_(port), decoder_(record, model) {}

bool CReading_Monitor::Open(const PortSettings& settings) {
    if (!port_.OpenWith(settings)) {
        return false;
    }
    port_.PurgeInput();  // what came before the monitor started is no reading of its own
    decoder_.StartMidStream();
    return true;
}

void CReading_Monitor::Close() {
    port_.ClosePort();
}

bool CReading_Monitor::Lost() const {
    // The monitor only reads: a fault recorded since the port opened is a read that found the
    // line dead.
    return port_.WriteFailed() || port_.LastFault().Failed();
}

SerialFault CReading_Monitor::Fault() const {
    return port_.LastFault().Failed() ? port_.LastFault() : port_.WriteFault();
}

std::size_t CReading_Monitor::Read(std::chrono::milliseconds wait,
                                   std::vector<DecodedPacket>& packets) {
    uint8_t bytes[kChunk];
    if (decoder_.Pending()) {
        // What is pending counts as a packet once the line has been quiet long enough.
        const auto quiet_left = std::chrono::ceil<std::chrono::milliseconds>(
            last_byte_ + kQuiet - std::chrono::steady_clock::now());
        wait = std::clamp(quiet_left, std::chrono::milliseconds(0), wait);
    }
    std::size_t count = port_.ReadCount(bytes, 1, wait);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) {
        if (decoder_.Pending() && now - last_byte_ >= kQuiet) {
            decoder_.Flush(packets);
        }
        return 0;
    }
    std::this_thread::sleep_for(kBatch);
    std::size_t total = 0;
    std::size_t more = 0;
    do {
        more = port_.Read(bytes + count, kChunk - count);
        count += more;
        if (count == kChunk) {
            decoder_.Feed(std::string_view(reinterpret_cast<const char*>(bytes), count), packets);
            total += count;
            count = 0;
            more = 1;  // the chunk was full: there may be more
        }
    } while (more > 0);
    decoder_.Feed(std::string_view(reinterpret_cast<const char*>(bytes), count), packets);
    total += count;
    bytes_taken_ += total;
    last_byte_ = std::chrono::steady_clock::now();
    return total;
}
