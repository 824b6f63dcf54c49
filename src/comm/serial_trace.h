#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

// A trace of every exchange with a serial port, for diagnosis: the commands, the line
// settings, the bytes in both directions and the times. Off unless a sink is installed; a
// trace point then costs one atomic load and builds no text.
class CSerial_Trace_Sink {
public:
    virtual ~CSerial_Trace_Sink() = default;
    // May be called from any thread.
    virtual void TraceLine(const std::string& line) = 0;
};

namespace serial_trace_detail {
inline std::atomic<CSerial_Trace_Sink*> sink{nullptr};
}

// Writes each line, after a prefix, to a stream such as standard error.
class CStream_Trace_Sink final : public CSerial_Trace_Sink {
public:
    CStream_Trace_Sink(std::FILE* stream, std::string prefix)
        : stream_(stream), prefix_(std::move(prefix)) {}
    void TraceLine(const std::string& line) override;

private:
    std::mutex mutex_;
    std::FILE* stream_;
    std::string prefix_;
};

// Installs the sink; null turns the trace off. The sink must outlive the trace.
void SetSerialTraceSink(CSerial_Trace_Sink* sink);

inline bool SerialTraceOn() {
    return serial_trace_detail::sink.load(std::memory_order_relaxed) != nullptr;
}

// One line, after the milliseconds since the trace was turned on.
void TraceSerial(const std::string& line);

// "4 bytes: 3C 40 3A 42 |<@:B|". A long image shows its first and last bytes only.
std::string BytesImage(const uint8_t* bytes, std::size_t count);
