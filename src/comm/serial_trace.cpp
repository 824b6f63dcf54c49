/*
 * Formats and delivers trace lines. TraceSerial loads the installed sink atomically and stamps
 * each line with the milliseconds since SetSerialTraceSink last ran, then passes it on;
 * CStream_Trace_Sink writes it under its own mutex so lines from several threads do not
 * interleave. BytesImage renders a buffer as hex followed by a printable column and cuts long
 * buffers down to a head and a tail.
 */
#include "comm/serial_trace.h"

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// Bytes shown of a long image: its head and its tail.
constexpr std::size_t kShownWhole = 48;
// Head and tail together make kShownWhole, so a 49-byte buffer shows 32 plus 16 of its bytes
// around the gap.
constexpr std::size_t kShownHead = 32;
constexpr std::size_t kShownTail = 16;

std::atomic<Clock::rep> g_trace_start{0};

void AppendBytes(std::string& text, const uint8_t* bytes, std::size_t count) {
    std::string printable;
    for (std::size_t i = 0; i < count; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", bytes[i]);
        text += hex;
        // Bytes 0x20 through 0x7E show as themselves in the printable column; every other byte
        // shows as a dot.
        printable += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
    }
    text += "|" + printable + "|";
}

}  // namespace

void CStream_Trace_Sink::TraceLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::fprintf(stream_, "%s%s\n", prefix_.c_str(), line.c_str());
    std::fflush(stream_);
}

void SetSerialTraceSink(CSerial_Trace_Sink* sink) {
    // The start is stored before the sink, so a thread that sees the new sink also reads a start
    // from this call or later.
    g_trace_start = Clock::now().time_since_epoch().count();
    serial_trace_detail::sink.store(sink);
}

void TraceSerial(const std::string& line) {
    CSerial_Trace_Sink* sink = serial_trace_detail::sink.load();
    if (sink == nullptr) {
        return;
    }
    const Clock::duration since =
        Clock::now().time_since_epoch() - Clock::duration(g_trace_start.load());
    const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(since).count();
    char stamp[32];
    // For example, 1500 microseconds gives "   1.500 ms " with the number padded to eight
    // characters.
    std::snprintf(stamp, sizeof stamp, "%8.3f ms ", static_cast<double>(micro) / 1000.0);
    sink->TraceLine(stamp + line);
}

std::string BytesImage(const uint8_t* bytes, std::size_t count) {
    std::string text = std::to_string(count) + (count == 1 ? " byte" : " bytes");
    if (count == 0) {
        return text;
    }
    text += ": ";
    if (count <= kShownWhole) {
        AppendBytes(text, bytes, count);
        return text;
    }
    AppendBytes(text, bytes, kShownHead);
    text += " ... ";
    AppendBytes(text, bytes + count - kShownTail, kShownTail);
    return text;
}
