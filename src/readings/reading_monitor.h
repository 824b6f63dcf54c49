#pragma once

#include <chrono>
#include <vector>

#include "comm/rs232.h"
#include "readings/reading_decoder.h"
#include "setup/port_settings.h"

// Holds the host port open and turns what arrives into packets. A wait ends at the first
// byte; the bytes that follow within a short batch time are taken with it, so a fast line
// costs a few wake-ups a second, not one per byte.
class CReading_Monitor {
public:
    // Bytes are gathered for this long after the first one of a batch.
    static constexpr std::chrono::milliseconds kBatch{20};
    // After this long without a byte, what is pending counts as a packet (a channel with no
    // end-of-packet character, or a CR still waiting for its LF).
    static constexpr std::chrono::milliseconds kQuiet{100};

    CReading_Monitor(CRS232& port, const PARAM_KV& record, int model);

    // False with the reason in Fault when the port cannot be opened.
    bool Open(const PortSettings& settings);
    void Close();
    bool IsOpen() const { return port_.IsOpen(); }
    // The device was lost while open (unplugged, hung up); the reason is Fault.
    bool Lost() const;
    // Why the port could not be opened or was lost.
    SerialFault Fault() const;

    // Waits at most `wait` for bytes (less while a packet waits for the quiet that ends it) and
    // adds the packets they complete to `packets`. Returns the number of bytes taken.
    std::size_t Read(std::chrono::milliseconds wait, std::vector<DecodedPacket>& packets);
    std::size_t BytesTaken() const { return bytes_taken_; }

private:
    CRS232& port_;
    CReading_Decoder decoder_;
    std::chrono::steady_clock::time_point last_byte_{};
    std::size_t bytes_taken_ = 0;
};
