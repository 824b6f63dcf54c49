#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "setup/param_kv.h"

// The Kv interface as its host port behaves, without the port: bytes received go in, the
// bytes it answers come out. Written from the description of the interface's commands, on
// purpose apart from the program's own protocol code.

struct SimLine {
    int32_t baud = 9600;
    char parity = 'N';
    int32_t data_bits = 8;
    int32_t stop_bits = 1;

    bool operator==(const SimLine&) const = default;
};

// "9600-N-8-1" to a line; false when the text is not of that form.
bool ParseSimLine(const std::string& text, SimLine& line);
std::string SimLineText(const SimLine& line);

enum class Misbehaviour {
    kNone,
    kSilence,            // answers nothing at all
    kGarbage,            // every answer is replaced by noise of the same length
    kShortDump,          // each dump stops short of 1024 bytes
    kDifferingDumps,     // the second dump of a read differs from the first in one byte
    kWrongEcho,          // the echo of a sent setup differs in one byte
    kMissingBannerLine,  // the banner lacks the serial number line
    kHangUpMidDump,      // the line goes dead halfway through the first dump
};

bool ParseMisbehaviour(const std::string& text, Misbehaviour& misbehaviour);

struct SimConfig {
    bool kv4 = false;
    SimLine host_link;
    std::string model_number = "KV8-00";
    std::string serial_number = "000123";
    std::string firmware_version = " 2.10";
    std::string firmware_date = " 2024-03-01";
    Misbehaviour misbehaviour = Misbehaviour::kNone;
    // The adapter is pulled out part way through the first dump of a read, or part way
    // through the first setup image it receives; once.
    bool remove_mid_dump = false;
    bool remove_mid_send = false;
};

class CKv_Simulator {
public:
    CKv_Simulator(const SimConfig& config, const PARAM_KV& image);

    // The line the interface's port is set to now: the host link, or 57600 N-8-1 in a transfer.
    const SimLine& Line() const { return line_; }
    // The host link, where readings go out; it follows an accepted setup.
    const SimLine& HostLink() const { return config_.host_link; }
    // Bytes that reached the port at its own settings. Returns the answer to send.
    std::vector<uint8_t> Receive(const uint8_t* bytes, std::size_t size);
    // Bytes sent at other settings are noise to a UART: whatever was pending is lost.
    void ReceiveNoise();
    // Set when the line must go dead: the answer returned last is to be cut at HangUpAt().
    bool HangUpPending() const { return hang_up_at_ > 0; }
    std::size_t HangUpAt() const { return hang_up_at_; }
    // True once when the adapter is to be pulled out: after `at` bytes of the answer returned
    // last. The bytes received after that point are lost.
    bool TakePullOut(std::size_t& at);
    // The line went away (the adapter was pulled out): a command or a setup image half
    // received is lost, and the interface is back at its host link, as after a time-out.
    void LineLost();

    // True once after an identification line was answered.
    bool TakeIdentified() {
        const bool identified = identified_;
        identified_ = false;
        return identified;
    }

    const PARAM_KV& Image() const { return image_; }
    // One line per command received, for the log.
    std::vector<std::string> TakeLog();

private:
    std::vector<uint8_t> Command(const std::string& command);
    std::vector<uint8_t> Identification() const;
    std::vector<uint8_t> Banner() const;
    std::vector<uint8_t> Dump();
    std::vector<uint8_t> TakeImageByte(uint8_t byte);
    void Decide(uint8_t byte);
    void ReturnToHostLink();
    std::vector<uint8_t> Noise(std::size_t size);

    SimConfig config_;
    PARAM_KV image_;
    SimLine line_;
    std::string pending_;  // command bytes not complete yet
    bool receiving_image_ = false;
    bool awaiting_decision_ = false;
    std::vector<uint8_t> incoming_;
    int dumps_in_read_ = 0;
    std::size_t hang_up_at_ = 0;
    bool removal_done_ = false;
    // Where in the part being answered the adapter goes, once it is to go.
    std::optional<std::size_t> pull_out_in_part_;
    std::optional<std::size_t> pull_out_at_;
    bool identified_ = false;
    uint32_t noise_state_ = 0x2545F491u;
    std::vector<std::string> log_;
};
