#include "kv_simulator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "setup/param_ops.h"

namespace {

// What the interface knows of its host port.
const SimLine kTransferLine{57600, 'N', 8, 1};
constexpr std::size_t kImageSize = sizeof(PARAM_KV);
constexpr std::size_t kCommandSize = 4;  // "<@:X"; "<*" is the only shorter one
constexpr uint8_t kTakeSetup = 0xD4;
constexpr uint8_t kDiscardSetup = 0x20;
constexpr char kCr = '\r';
constexpr std::size_t kShortDumpSize = 1000;
constexpr std::size_t kHangUpAfter = 512;
// Bytes 8-14 of the identification line, which carry the firmware's own tag.
constexpr const char* kIdentificationFiller = "V2.10  ";

const char* const kMisbehaviourNames[] = {
    "none",
    "silence",
    "garbage",
    "short-dump",
    "differing-dumps",
    "wrong-echo",
    "missing-banner-line",
    "hang-up-mid-dump",
};

std::string Text(const std::string& label, const std::string& value) {
    return label + value + kCr;
}

// The firmware reads each text field up to its zero: a field without one runs into the next.
template <std::size_t Count, std::size_t Width>
void NoteUnterminated(const uint8_t (&fields)[Count][Width], const char* name,
                      std::vector<std::string>& log) {
    for (std::size_t i = 0; i < Count; ++i) {
        if (std::memchr(fields[i], 0, Width) == nullptr) {
            log.push_back(std::string("text field not terminated: ") + name + "[" +
                          std::to_string(i) + "]");
        }
    }
}

}  // namespace

bool ParseSimLine(const std::string& text, SimLine& line) {
    int baud = 0;
    char parity = 0;
    int data_bits = 0;
    int stop_bits = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%d-%c-%d-%d%c", &baud, &parity, &data_bits, &stop_bits,
                    &extra) != 4 ||
        baud <= 0 || std::strchr("NEOMS", parity) == nullptr || data_bits < 5 || data_bits > 8 ||
        (stop_bits != 1 && stop_bits != 2)) {
        return false;
    }
    line = SimLine{baud, parity, data_bits, stop_bits};
    return true;
}

std::string SimLineText(const SimLine& line) {
    char text[40];
    std::snprintf(text, sizeof text, "%d-%c-%d-%d", static_cast<int>(line.baud), line.parity,
                  static_cast<int>(line.data_bits), static_cast<int>(line.stop_bits));
    return text;
}

bool ParseMisbehaviour(const std::string& text, Misbehaviour& misbehaviour) {
    for (std::size_t i = 0; i < std::size(kMisbehaviourNames); ++i) {
        if (text == kMisbehaviourNames[i]) {
            misbehaviour = static_cast<Misbehaviour>(i);
            return true;
        }
    }
    return false;
}

CKv_Simulator::CKv_Simulator(const SimConfig& config, const PARAM_KV& image)
    : config_(config), image_(image), line_(config.host_link) {}

std::vector<std::string> CKv_Simulator::TakeLog() {
    std::vector<std::string> log;
    log.swap(log_);
    return log;
}

void CKv_Simulator::ReceiveNoise() {
    pending_.clear();
    if (receiving_image_) {
        log_.push_back("setup image broken by noise");
        receiving_image_ = false;
        ReturnToHostLink();
    }
}

std::vector<uint8_t> CKv_Simulator::Receive(const uint8_t* bytes, std::size_t size) {
    std::vector<uint8_t> answer;
    for (std::size_t i = 0; i < size; ++i) {
        std::vector<uint8_t> part;
        if (receiving_image_) {
            part = TakeImageByte(bytes[i]);
        } else if (awaiting_decision_) {
            Decide(bytes[i]);
        } else {
            pending_.push_back(static_cast<char>(bytes[i]));
            if (pending_ == "<*" || pending_.size() == kCommandSize) {
                part = Command(pending_);
                pending_.clear();
            } else if (pending_[0] != '<' ||
                       (pending_.size() >= 2 && pending_[1] != '@' && pending_[1] != '*') ||
                       (pending_.size() >= 3 && pending_[2] != ':')) {
                log_.push_back("unknown bytes dropped");
                pending_.clear();
            }
        }
        if (config_.misbehaviour == Misbehaviour::kSilence) {
            part.clear();
        }
        if (pull_out_in_part_) {
            pull_out_at_ = answer.size() + std::min(*pull_out_in_part_, part.size());
            pull_out_in_part_.reset();
            answer.insert(answer.end(), part.begin(), part.end());
            break;  // the rest never reaches an interface whose adapter is gone
        }
        answer.insert(answer.end(), part.begin(), part.end());
    }
    if (config_.misbehaviour == Misbehaviour::kGarbage && !answer.empty()) {
        return Noise(answer.size());
    }
    return answer;
}

std::vector<uint8_t> CKv_Simulator::Command(const std::string& command) {
    log_.push_back(command + " at " + SimLineText(line_));
    if (command == "<@:B") {
        identified_ = config_.misbehaviour != Misbehaviour::kSilence;
        return Identification();
    }
    if (command == "<*") {
        return Banner();
    }
    if (command == "<@:H") {
        line_ = kTransferLine;
        dumps_in_read_ = 0;
        return {};
    }
    if (line_ == kTransferLine && command == "<@:A") {
        return Dump();
    }
    if (line_ == kTransferLine && command == "<@:I") {
        ReturnToHostLink();
        return {};
    }
    if (line_ == kTransferLine && command == "<@:C") {
        receiving_image_ = true;
        incoming_.clear();
        return {};
    }
    log_.push_back("command ignored");
    return {};
}

std::vector<uint8_t> CKv_Simulator::Identification() const {
    std::string line = config_.kv4 ? "KV4-00," : "KV8-00,";
    line += kIdentificationFiller;
    char echo[40];
    std::snprintf(echo, sizeof echo, "%6d-%c-%d-%d", static_cast<int>(config_.host_link.baud),
                  config_.host_link.parity, static_cast<int>(config_.host_link.data_bits),
                  static_cast<int>(config_.host_link.stop_bits));
    line += echo;
    line += kCr;
    return std::vector<uint8_t>(line.begin(), line.end());
}

std::vector<uint8_t> CKv_Simulator::Banner() const {
    std::string text;
    text += Text("", config_.kv4 ? "Tallwyn Kv4 Interface" : "Tallwyn Kv8 Interface");
    text += Text("  Model Number.......  ", config_.model_number);
    text += Text("  Firmware version...  ", config_.firmware_version);
    text += Text("  Firmware date......  ", config_.firmware_date);
    if (config_.misbehaviour != Misbehaviour::kMissingBannerLine) {
        text += Text("  Serial number......  ", config_.serial_number);
    }
    text += Text("", "Ready");
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> CKv_Simulator::Dump() {
    ++dumps_in_read_;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&image_);
    std::vector<uint8_t> dump(bytes, bytes + kImageSize);
    switch (config_.misbehaviour) {
        case Misbehaviour::kShortDump:
            dump.resize(kShortDumpSize);
            break;
        case Misbehaviour::kDifferingDumps:
            if (dumps_in_read_ == 2) {
                dump[kImageSize / 2] ^= 0x01;
            }
            break;
        case Misbehaviour::kHangUpMidDump:
            hang_up_at_ = kHangUpAfter;
            break;
        default:
            break;
    }
    if (config_.remove_mid_dump && !removal_done_) {
        removal_done_ = true;
        pull_out_in_part_ = kHangUpAfter;
    }
    return dump;
}

bool CKv_Simulator::TakePullOut(std::size_t& at) {
    if (!pull_out_at_) {
        return false;
    }
    at = *pull_out_at_;
    pull_out_at_.reset();
    return true;
}

void CKv_Simulator::LineLost() {
    pending_.clear();
    if (receiving_image_ || awaiting_decision_) {
        log_.push_back("setup discarded: the line went away");
    }
    receiving_image_ = false;
    awaiting_decision_ = false;
    ReturnToHostLink();
}

std::vector<uint8_t> CKv_Simulator::TakeImageByte(uint8_t byte) {
    incoming_.push_back(byte);
    uint8_t echo = byte;
    if (config_.misbehaviour == Misbehaviour::kWrongEcho && incoming_.size() == kImageSize / 2) {
        echo ^= 0x01;
    }
    if (incoming_.size() == kImageSize) {
        receiving_image_ = false;
        awaiting_decision_ = true;
    }
    if (config_.remove_mid_send && !removal_done_ && incoming_.size() == kImageSize / 2) {
        removal_done_ = true;
        pull_out_in_part_ = 1;  // after this byte's echo
    }
    return {echo};
}

void CKv_Simulator::Decide(uint8_t byte) {
    awaiting_decision_ = false;
    if (byte == kTakeSetup) {
        std::memcpy(&image_, incoming_.data(), kImageSize);
        NoteUnterminated(image_.rs232_read_cmd, "rs232_read_cmd", log_);
        NoteUnterminated(image_.rs232_match_text, "rs232_match_text", log_);
        NoteUnterminated(image_.chan_label, "chan_label", log_);
        NoteUnterminated(image_.read_switch_text, "read_switch_text", log_);
        // Warm start: the host port comes back at the link the new setup names.
        const PortSettings link = CodesToPortSettings(image_.host_baud_code, image_.host_comm_code);
        config_.host_link =
            SimLine{link.baud, static_cast<char>(link.parity), link.data_bits, link.stop_bits};
        log_.push_back("setup taken; warm start at " + SimLineText(config_.host_link));
    } else if (byte == kDiscardSetup) {
        log_.push_back("setup discarded");
    } else {
        log_.push_back("setup discarded after an unknown answer");
    }
    ReturnToHostLink();
}

void CKv_Simulator::ReturnToHostLink() {
    line_ = config_.host_link;
    dumps_in_read_ = 0;
}

std::vector<uint8_t> CKv_Simulator::Noise(std::size_t size) {
    std::vector<uint8_t> noise(size);
    for (uint8_t& byte : noise) {
        noise_state_ ^= noise_state_ << 13;
        noise_state_ ^= noise_state_ >> 17;
        noise_state_ ^= noise_state_ << 5;
        byte = static_cast<uint8_t>(noise_state_);
    }
    return noise;
}
