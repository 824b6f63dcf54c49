#include "comm/kv_protocol.h"

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "comm/serial_fault_text.h"
#include "comm/serial_trace.h"

namespace {

using Clock = std::chrono::steady_clock;

void Pause(std::chrono::milliseconds pause) {
    std::this_thread::sleep_for(pause);
}

void TraceExchange(const char* exchange, const PortSettings& settings) {
    if (SerialTraceOn()) {
        TraceSerial(std::string(exchange) + " on COM" + std::to_string(settings.port) + " at " +
                    LineText(settings));
    }
}

void TraceOutcome(const CRS232& port, const char* exchange, bool done) {
    if (SerialTraceOn()) {
        TraceSerial(std::string(exchange) +
                    (done ? ": done" : ": failed: " + FaultReason(port.LastFault())));
    }
}

// Keeps the exchange's own reason unless the line already gave one (a hang-up, say).
void Fail(CRS232& port, SerialFaultKind kind, SerialStep step, int64_t position = 0,
          std::string reply = "") {
    if (port.LastFault().Failed()) {
        SerialFault fault = port.LastFault();
        if (fault.step == SerialStep::kRead || fault.step == SerialStep::kNone) {
            fault.step = step;
        }
        port.RecordFault(fault);
        return;
    }
    SerialFault fault;
    fault.kind = kind;
    fault.step = step;
    fault.position = position;
    fault.reply = std::move(reply);
    port.RecordFault(fault);
}

// The banner's bytes in the trace, a line at a time; nothing at all while the trace is off.
class CTraced_Lines {
public:
    explicit CTraced_Lines(const CRS232& port) : port_(port), on_(SerialTraceOn()) {}
    void Take(uint8_t byte) {
        if (on_) {
            line_.push_back(byte);
            if (byte == kLineEnd) {
                Flush();
            }
        }
    }
    void Flush() {
        if (on_ && !line_.empty()) {
            TraceSerial(port_.PortName() + " received line " +
                        BytesImage(line_.data(), line_.size()));
            line_.clear();
        }
    }

private:
    const CRS232& port_;
    const bool on_;
    std::vector<uint8_t> line_;
};

std::size_t FirstDifference(const uint8_t* a, const uint8_t* b, std::size_t size) {
    std::size_t at = 0;
    while (at < size && a[at] == b[at]) {
        ++at;
    }
    return at;
}

// Opens the port at the host link, moves the interface and the port to the transfer settings.
bool StartTransfer(CRS232& port, const PortSettings& settings) {
    port.ClearFault();
    port.SetParameters(settings);
    if (!port.IsOpen() && !port.OpenPort(false)) {
        return false;
    }
    port.WriteString(kTransferRateCommand);
    // The command must leave at the old rate: bytes still queued when the rate changes would
    // go out at the new one. The pause then gives the interface its time to switch.
    if (!port.WaitOutputSent(kCommandSendLimit)) {
        Fail(port, SerialFaultKind::kCommandNotSent, SerialStep::kRateChange, 0,
             kTransferRateCommand);
        return false;
    }
    Pause(kRateChangePause);
    port.SetParameters(TransferSettings(settings));
    if (!port.ApplySettings()) {
        return false;
    }
    Pause(kRateChangePause);
    // Readings that came at the host link before the interface changed over are no part of a
    // reply: the transfer starts on an empty line. A quiet line has nothing to lose here.
    port.PurgeInput();
    return true;
}

// The last command leaves the line before the pause that ends the exchange, and before the
// close, which drops whatever is still queued. False when it did not leave in time.
bool EndExchange(CRS232& port) {
    const bool sent = port.WaitOutputSent(kCommandSendLimit);
    Pause(kClosePause);
    port.ClosePort();
    return sent;
}

bool ReadImage(CRS232& port, uint8_t* image, SerialStep step) {
    port.WriteString(kReadImageCommand);
    Pause(kImageReplyPause);
    const std::size_t count = port.ReadCount(image, kSetupImageSize, kImageByteTimeout);
    if (count != kSetupImageSize) {
        Fail(port, SerialFaultKind::kShortDump, step, static_cast<int64_t>(count));
        return false;
    }
    return true;
}

// Why an identification reply was not taken.
void FailIdentification(CRS232& port, const uint8_t* reply, std::size_t count,
                        const PortSettings& settings, int model) {
    const std::string text(reinterpret_cast<const char*>(reply), count);
    if (count == 0) {
        Fail(port, SerialFaultKind::kNoReply, SerialStep::kIdentify);
    } else if (count != kIdentifyLineSize || reply[count - 1] != kLineEnd ||
               !LooksLikeModelTag(reply)) {
        Fail(port, SerialFaultKind::kGarbledReply, SerialStep::kIdentify, 0, text);
    } else if (std::memcmp(reply, ModelTag(model), kModelTagSize) != 0) {
        Fail(port, SerialFaultKind::kWrongModel, SerialStep::kIdentify, 0,
             text.substr(0, kModelTagSize));
    } else if (text.compare(kSettingsEchoOffset, kSettingsEchoSize, SettingsEcho(settings)) != 0) {
        Fail(port, SerialFaultKind::kSettingsMismatch, SerialStep::kIdentify, 0,
             text.substr(kSettingsEchoOffset, kSettingsEchoSize));
    } else {
        Fail(port, SerialFaultKind::kGarbledReply, SerialStep::kIdentify, 0, text);
    }
}

void NoteMissingBannerValues(CRS232& port, const BannerInfo& info) {
    if (info.Complete()) {
        return;
    }
    std::string missing;
    const auto add = [&missing](const std::optional<std::string>& value, const char* name) {
        if (!value) {
            missing += (missing.empty() ? "" : ", ") + std::string(name);
        }
    };
    add(info.model_name, "Model Number");
    add(info.firmware_version, "Firmware version");
    add(info.firmware_date, "Firmware date");
    add(info.serial_number, "Serial number");
    Fail(port, SerialFaultKind::kBannerIncomplete, SerialStep::kBanner, 0, missing);
}

}  // namespace

bool LooksLikeModelTag(const uint8_t* tag) {
    // "KV" and a model digit, then "-00,".
    return tag[0] == 'K' && tag[1] == 'V' && tag[2] >= '0' && tag[2] <= '9' &&
           std::memcmp(tag + 3, "-00,", 4) == 0;
}

const char* ModelTag(int model) {
    return model == kModelKv4 ? kKv4ModelTag : kKv8ModelTag;
}

std::string SettingsEcho(const PortSettings& settings) {
    char text[32];
    std::snprintf(text, sizeof text, "%6d-%c-%d-%d", static_cast<int>(settings.baud),
                  static_cast<char>(settings.parity), static_cast<int>(settings.data_bits),
                  static_cast<int>(settings.stop_bits));
    return text;
}

PortSettings TransferSettings(const PortSettings& host_link) {
    return PortSettings{host_link.port, kTransferBaud, kTransferParity, kTransferDataBits,
                        kTransferStopBits};
}

bool IdentificationMatches(const uint8_t* reply, std::size_t count, const PortSettings& settings,
                           int model) {
    if (count != kIdentifyLineSize) {
        return false;
    }
    const std::string echo = SettingsEcho(settings);
    return std::memcmp(reply, ModelTag(model), kModelTagSize) == 0 &&
           echo.size() == kSettingsEchoSize &&
           std::memcmp(reply + kSettingsEchoOffset, echo.data(), kSettingsEchoSize) == 0;
}

bool CIdentification_Scanner::Take(uint8_t byte) {
    if (!first_line_done_) {
        // As a read of at most 27 bytes or up to a CR would have taken it.
        if (first_line_.size() == kIdentifyLineSize && byte != kLineEnd) {
            first_line_done_ = true;
        } else {
            first_line_.push_back(static_cast<char>(byte));
            first_line_done_ = byte == kLineEnd;
        }
    }
    last_.push_back(static_cast<char>(byte));
    if (last_.size() > kIdentifyLineSize) {
        last_.erase(0, 1);
    }
    ++line_length_;
    if (byte != kLineEnd) {
        return false;
    }
    const bool reply_form = line_length_ >= kIdentifyLineSize && LooksLikeModelTag(Reply());
    line_length_ = 0;
    return reply_form;
}

namespace {

// Reads until something of the reply's form has come: false when the line fell quiet for the
// time-out, the limit passed or the device was lost first.
bool ReceiveIdentification(CRS232& port, CIdentification_Scanner& scanner) {
    const Clock::time_point give_up = Clock::now() + kIdentifyLimit;
    CTraced_Lines traced(port);
    bool found = false;
    for (;;) {
        const auto left = std::min<std::chrono::milliseconds>(
            kIdentifyTimeout, std::chrono::ceil<std::chrono::milliseconds>(give_up - Clock::now()));
        uint8_t byte = 0;
        if (left.count() <= 0 || port.ReadCount(&byte, 1, left) != 1) {
            break;
        }
        traced.Take(byte);
        if (scanner.Take(byte)) {
            found = true;
            break;
        }
    }
    traced.Flush();
    return found;
}

}  // namespace

bool Identify(CRS232& port, const PortSettings& settings, int model) {
    TraceExchange("identify", settings);
    port.ClearFault();
    port.SetParameters(settings);
    if (!port.IsOpen() && !port.OpenPort(false)) {
        TraceOutcome(port, "identify", false);
        return false;
    }
    port.PurgeOutput();
    port.PurgeInput();
    port.WriteString(kIdentifyCommand);
    CIdentification_Scanner scanner;
    const bool answered = ReceiveIdentification(port, scanner);
    if (!answered || !IdentificationMatches(scanner.Reply(), kIdentifyLineSize, settings, model)) {
        const std::string& first = scanner.FirstLine();
        if (answered) {
            FailIdentification(port, scanner.Reply(), kIdentifyLineSize, settings, model);
        } else {
            FailIdentification(port, reinterpret_cast<const uint8_t*>(first.data()), first.size(),
                               settings, model);
        }
        TraceOutcome(port, "identify", false);
        port.ClosePort();
        return false;
    }
    TraceOutcome(port, "identify", true);
    return true;
}

bool TakeBannerLine(const uint8_t* line, std::size_t size, BannerInfo& info) {
    struct Label {
        const char* text;
        std::optional<std::string> BannerInfo::*value;
    };
    static constexpr Label kLabels[] = {
        {kModelNumberLabel, &BannerInfo::model_name},
        {kFirmwareVersionLabel, &BannerInfo::firmware_version},
        {kFirmwareDateLabel, &BannerInfo::firmware_date},
        {kSerialNumberLabel, &BannerInfo::serial_number},
    };
    if (size < kBannerLabelSize) {
        return false;
    }
    for (const Label& label : kLabels) {
        if (std::memcmp(line, label.text, kBannerLabelSize) == 0) {
            // The value ends at the first zero, as the line is read as a text.
            const char* value = reinterpret_cast<const char*>(line) + kBannerLabelSize;
            const std::size_t length = strnlen(value, size - kBannerLabelSize);
            if (length > 0) {
                info.*label.value = std::string(value, length);
            }
            return true;
        }
    }
    return false;
}

void RequestBanner(CRS232& port) {
    port.WriteString(kBannerCommand);
}

bool CBanner_Collector::Take(uint8_t byte) {
    if (byte == kLineEnd) {
        TakeBannerLine(line_, size_, info_);
        size_ = 0;
        return info_.Complete();
    }
    if (size_ == kBannerLineBufferSize) {
        size_ = 0;  // a line too long for the buffer is dropped
    }
    line_[size_++] = byte;
    return info_.Complete();
}

BannerInfo CollectBanner(CRS232& port) {
    port.ClearFault();
    CBanner_Collector collector;
    // The limit counts from the start and is not renewed by traffic.
    const Clock::time_point deadline = Clock::now() + kBannerTimeLimit;
    CTraced_Lines traced(port);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        uint8_t byte = 0;
        if (left.count() <= 0 || port.ReadCount(&byte, 1, left) != 1) {
            break;  // the time limit ran out or the device is gone
        }
        traced.Take(byte);
        if (collector.Take(byte)) {
            break;  // all four values came
        }
    }
    traced.Flush();
    NoteMissingBannerValues(port, collector.Info());
    return collector.Info();
}

BannerInfo ReadBanner(CRS232& port) {
    RequestBanner(port);
    BannerInfo info = CollectBanner(port);
    port.DrainInput(kBannerDrainQuiet, kBannerDrainLimit);
    port.ClosePort();
    return info;
}

bool ReadSetup(CRS232& port, const PortSettings& settings, PARAM_KV& image) {
    TraceExchange("read setup", settings);
    uint8_t first[kSetupImageSize];
    uint8_t second[kSetupImageSize];
    bool read = false;
    if (StartTransfer(port, settings) && ReadImage(port, first, SerialStep::kFirstDump) &&
        ReadImage(port, second, SerialStep::kSecondDump)) {
        const std::size_t differs = FirstDifference(first, second, kSetupImageSize);
        read = differs == kSetupImageSize;
        if (!read) {
            Fail(port, SerialFaultKind::kDumpsDiffer, SerialStep::kSecondDump,
                 static_cast<int64_t>(differs));
        }
    }
    port.WriteString(kEndReadCommand);
    EndExchange(port);
    TraceOutcome(port, "read setup", read);
    if (read) {
        std::memcpy(&image, first, kSetupImageSize);
    }
    return read;
}

bool SendSetup(CRS232& port, const PortSettings& settings, const PARAM_KV& image) {
    TraceExchange("send setup", settings);
    bool accepted = false;
    if (StartTransfer(port, settings)) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&image);
        port.WriteString(kWriteImageCommand);
        port.Write(bytes, kSetupImageSize);
        Pause(kImageReplyPause);
        uint8_t echo[kSetupImageSize];
        const std::size_t count = port.ReadCount(echo, kSetupImageSize, kImageByteTimeout);
        if (count == kSetupImageSize) {
            const std::size_t differs = FirstDifference(echo, bytes, kSetupImageSize);
            accepted = differs == kSetupImageSize;
            if (!accepted) {
                Fail(port, SerialFaultKind::kEchoDiffers, SerialStep::kEcho,
                     static_cast<int64_t>(differs));
            }
            const uint8_t answer = accepted ? kAcceptByte : kRejectByte;
            port.Write(&answer, 1);
        } else {
            Fail(port, SerialFaultKind::kShortEcho, SerialStep::kEcho, static_cast<int64_t>(count));
        }
    }
    // The send only counts when the accept byte really left: a write error or a byte still
    // stuck in the driver means the interface may never have taken the setup.
    const bool answer_left = EndExchange(port);
    if (accepted && !answer_left) {
        accepted = false;
        Fail(port, SerialFaultKind::kAcceptNotSent, SerialStep::kAccept);
    }
    TraceOutcome(port, "send setup", accepted);
    return accepted;
}
