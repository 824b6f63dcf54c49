/*
 * Implements the transmit ring. Store copies bytes into a fixed circular buffer under lock_ and
 * signals wake_. The writer thread moves them out in chunks, waits for the device to accept output
 * and writes; after each step it updates chunk_unsent_ and notifies progress_. Store returns 0
 * until Start has allocated the ring, and Stop joins the writer before freeing it. Purge raises
 * drop_chunk_, and the writer abandons its current chunk on its next pass. Only the first fault
 * after Start is kept.
 */
#include "comm/transmit_ring.h"

#include <algorithm>

CTransmit_Ring::~CTransmit_Ring() {
    Stop();
}

void CTransmit_Ring::Start(CSerial_Device& device, Report report) {
    // Stopping first means a second Start never leaves a writer running on the earlier device.
    Stop();
    std::lock_guard<std::mutex> lock(lock_);
    ring_.assign(kSize, 0);
    head_ = tail_ = count_ = 0;
    chunk_unsent_ = 0;
    drop_chunk_ = false;
    stop_requested_ = false;
    fault_ = SerialFault{};
    writer_ =
        std::thread([this, &device, report = std::move(report)] { WriterThread(device, report); });
}

void CTransmit_Ring::Stop() {
    if (writer_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(lock_);
            // The flag is set under the lock and then signalled, so the writer either sees it at
            // its next check or is woken from its wait to see it.
            stop_requested_ = true;
        }
        wake_.Signal();
        writer_.join();
    }
    // This runs even when no writer was started, and either way the object is left in the
    // not-started state.
    std::lock_guard<std::mutex> lock(lock_);
    ring_.clear();
    ring_.shrink_to_fit();
    head_ = tail_ = count_ = 0;
    chunk_unsent_ = 0;
    drop_chunk_ = false;
}

std::size_t CTransmit_Ring::Store(const uint8_t* bytes, std::size_t count) {
    std::size_t stored = 0;
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (ring_.empty()) {
            return 0;  // not started
        }
        // Copies until the caller's bytes run out or the ring holds kSize. For example, 100 bytes
        // with 16300 already stored leaves 84 stored.
        for (; stored < count && count_ < kSize; ++stored) {
            ring_[head_] = bytes[stored];
            head_ = (head_ + 1) % kSize;
            ++count_;
        }
        if (stored < count && !fault_.Failed()) {
            fault_ = MakeFault(SerialFaultKind::kOverflow, SerialStep::kWrite);
            // position holds the number of dropped bytes, 16 in that example.
            fault_.position = static_cast<int64_t>(count - stored);
        }
    }
    wake_.Signal();
    return stored;
}

std::size_t CTransmit_Ring::Queued() {
    std::lock_guard<std::mutex> lock(lock_);
    // This includes the part of the writer's chunk not yet written, so zero means the device has
    // been handed everything.
    return count_ + chunk_unsent_;
}

bool CTransmit_Ring::WaitEmpty(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(lock_);
    // A dead device fails each chunk at once, so the ring empties quickly even then.
    const bool empty =
        progress_.wait_until(lock, deadline, [this] { return count_ + chunk_unsent_ == 0; });
    // A ring that emptied after a fault still gives false, since some bytes were lost on the way.
    return empty && !fault_.Failed();
}

SerialFault CTransmit_Ring::Fault() const {
    std::lock_guard<std::mutex> lock(lock_);
    return fault_;
}

void CTransmit_Ring::KeepFault(const SerialFault& fault) {
    std::lock_guard<std::mutex> lock(lock_);
    // The first failure is the cause; what follows on a dead device only repeats it.
    if (!fault_.Failed()) {
        fault_ = fault;
    }
}

void CTransmit_Ring::WriteFailed(CSerial_Device& device, const Report& report, const char* text) {
    // Read on this thread, right after the call that failed, so it names that call's cause.
    SerialFault fault = device.WriteFault();
    if (!fault.Failed()) {
        fault = MakeFault(SerialFaultKind::kSystemError, SerialStep::kWrite);
    }
    KeepFault(fault);
    if (report) {
        report(text);
    }
}

bool CTransmit_Ring::TakeChunk(CSerial_Device& device, std::vector<uint8_t>& chunk) {
    // Never more than the device's output queue has room for, so a write does not stall.
    const std::size_t queued = device.OutputCount();
    // For example, 16000 queued gives room 384. At kSize or more queued, room is 1, so the writer
    // still takes one byte at a time.
    const std::size_t room = queued < kSize ? kSize - queued : 1;
    const std::size_t size = std::min(room, count_);
    chunk.resize(size);
    for (std::size_t i = 0; i < size; ++i) {
        chunk[i] = ring_[tail_];
        tail_ = (tail_ + 1) % kSize;
    }
    count_ -= size;
    return size > 0;
}

void CTransmit_Ring::WriterThread(CSerial_Device& device, const Report& report) {
    std::vector<uint8_t> chunk;
    chunk.reserve(kSize);
    std::size_t sent = 0;
    for (;;) {
        // Cleared before looking, so a signal given after the look wakes the wait below.
        wake_.Clear();
        {
            std::lock_guard<std::mutex> lock(lock_);
            if (stop_requested_) {
                return;
            }
            // Treating the old chunk as fully sent makes the block below take a fresh chunk from
            // the purged ring.
            if (drop_chunk_) {
                drop_chunk_ = false;
                sent = chunk.size();
            }
            if (sent == chunk.size()) {
                sent = 0;
                if (!TakeChunk(device, chunk)) {
                    chunk.clear();
                }
                // This is set in the same locked step as the take, so Queued never misses bytes
                // that are in transit between the ring and the chunk.
                chunk_unsent_ = chunk.size();
                progress_.notify_all();
            }
        }
        if (chunk.empty()) {
            // Sleeps until Store, Purge or Stop signals.
            wake_.Wait();
            continue;
        }
        const SerialWait wait = device.WaitWritable(wake_);
        // Goes back to the locked check first, so a stop or purge is seen before any write.
        if (wait == SerialWait::kWoken || wait == SerialWait::kTimedOut) {
            continue;
        }
        if (wait == SerialWait::kLost) {
            WriteFailed(device, report, kWaitFailedText);
            sent = chunk.size();  // bytes of a failed write are not sent again
        } else {
            const long written = device.Write(chunk.data() + sent, chunk.size() - sent);
            if (written < 0) {
                WriteFailed(device, report, kWriteFailedText);
                sent = chunk.size();
            } else {
                // A short write leaves sent below the chunk size, so the loop waits and writes the
                // rest before it takes more from the ring.
                sent += static_cast<std::size_t>(written);
            }
        }
        std::lock_guard<std::mutex> lock(lock_);
        chunk_unsent_ = chunk.size() - sent;
        progress_.notify_all();
    }
}
