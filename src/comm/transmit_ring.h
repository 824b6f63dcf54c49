#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/serial_device.h"

// Texts the writer reports; each is followed by the port name.
inline constexpr const char* kWriteFailedText = "Write failed on ";
inline constexpr const char* kWaitFailedText = "Waiting for the port to take output failed on ";

// The driver's transmit ring and the writer thread that empties it into the device. Callers
// store bytes and return at once; the writer sends them in chunks no larger than the device's
// output queue has room for. A failed write keeps its reason here, for the caller to read.
// One lock guards the ring, the writer's chunk count, its signals and the fault.
class CTransmit_Ring {
public:
    static constexpr std::size_t kSize = 16384;
    // Told, on the writer's thread, which step of a write failed (the driver's diagnostic texts).
    using Report = std::function<void(const char* text)>;

    CTransmit_Ring() = default;
    ~CTransmit_Ring();
    CTransmit_Ring(const CTransmit_Ring&) = delete;
    CTransmit_Ring& operator=(const CTransmit_Ring&) = delete;

    // An empty ring, a writer on `device` and no fault. The device must outlive Stop.
    void Start(CSerial_Device& device, Report report);
    // Ends the writer and frees the ring; bytes not sent yet are dropped.
    void Stop();

    // Stores what fits and returns that count; bytes that do not fit are dropped and kept as
    // a fault of the ring.
    std::size_t Store(const uint8_t* bytes, std::size_t count);
    // Drops the bytes in the ring and the chunk the writer holds; `flush` runs under the lock,
    // so the writer cannot hand the device a chunk that the purge was meant to drop.
    template <typename Flush>
    void Purge(Flush flush) {
        {
            std::lock_guard<std::mutex> lock(lock_);
            flush();
            head_ = tail_ = count_ = 0;
            drop_chunk_ = true;
        }
        wake_.Signal();
    }
    // Bytes stored and not yet handed to the device.
    std::size_t Queued();
    // Until the ring and the writer's chunk are empty or the deadline passes. False unless
    // everything was handed to the device without a fault.
    bool WaitEmpty(std::chrono::steady_clock::time_point deadline);
    // The first failure since Start: a write the device refused, or bytes the ring dropped.
    SerialFault Fault() const;

private:
    void WriterThread(CSerial_Device& device, const Report& report);
    // Moves bytes from the ring into the writer's chunk; false when the ring is empty.
    bool TakeChunk(CSerial_Device& device, std::vector<uint8_t>& chunk);
    // The device's reason for the failed write, and the text for the report.
    void WriteFailed(CSerial_Device& device, const Report& report, const char* text);
    void KeepFault(const SerialFault& fault);

    mutable std::mutex lock_;
    std::condition_variable progress_;
    std::vector<uint8_t> ring_;
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
    std::size_t count_ = 0;
    std::size_t chunk_unsent_ = 0;
    bool stop_requested_ = false;
    bool drop_chunk_ = false;
    SerialFault fault_;
    CWake_Signal wake_;
    std::thread writer_;
};
