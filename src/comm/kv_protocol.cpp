#include "comm/kv_protocol.h"

#include <cstdio>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

void Pause(std::chrono::milliseconds pause) {
    std::this_thread::sleep_for(pause);
}

// Opens the port at the host link, moves the interface and the port to the transfer settings.
bool StartTransfer(CRS232& port, const PortSettings& settings) {
    port.SetParameters(settings);
    if (!port.IsOpen() && !port.OpenPort(false)) {
        return false;
    }
    port.WriteString(kTransferRateCommand);
    // The command must leave at the old rate: bytes still queued when the rate changes would
    // go out at the new one. The pause then gives the interface its time to switch.
    if (!port.WaitOutputSent(kCommandSendLimit)) {
        return false;
    }
    Pause(kRateChangePause);
    port.SetParameters(TransferSettings(settings));
    port.ApplySettings();
    Pause(kRateChangePause);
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

bool ReadImage(CRS232& port, uint8_t* image) {
    port.WriteString(kReadImageCommand);
    Pause(kImageReplyPause);
    return port.ReadCount(image, kSetupImageSize, kImageByteTimeout) == kSetupImageSize;
}

}  // namespace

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

bool Identify(CRS232& port, const PortSettings& settings, int model) {
    port.SetParameters(settings);
    if (!port.IsOpen() && !port.OpenPort(false)) {
        return false;
    }
    port.PurgeOutput();
    port.PurgeInput();
    port.WriteString(kIdentifyCommand);
    uint8_t reply[kIdentifyLineSize + 2];
    const std::size_t count = port.ReadUntil(reply, kIdentifyLineSize, kIdentifyTimeout, kLineEnd);
    if (!IdentificationMatches(reply, count, settings, model)) {
        port.ClosePort();
        return false;
    }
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
    CBanner_Collector collector;
    // The limit counts from the start and is not renewed by traffic.
    const Clock::time_point deadline = Clock::now() + kBannerTimeLimit;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        uint8_t byte = 0;
        if (left.count() <= 0 || port.ReadCount(&byte, 1, left) != 1 || collector.Take(byte)) {
            break;  // the time limit ran out, the device is gone, or all four values came
        }
    }
    return collector.Info();
}

BannerInfo ReadBanner(CRS232& port) {
    RequestBanner(port);
    BannerInfo info = CollectBanner(port);
    port.DrainInput(kBannerDrainQuiet);
    port.ClosePort();
    return info;
}

bool ReadSetup(CRS232& port, const PortSettings& settings, PARAM_KV& image) {
    uint8_t first[kSetupImageSize];
    uint8_t second[kSetupImageSize];
    bool read = false;
    if (StartTransfer(port, settings)) {
        read = ReadImage(port, first) && ReadImage(port, second) &&
               std::memcmp(first, second, kSetupImageSize) == 0;
    }
    port.WriteString(kEndReadCommand);
    EndExchange(port);
    if (read) {
        std::memcpy(&image, first, kSetupImageSize);
    }
    return read;
}

bool SendSetup(CRS232& port, const PortSettings& settings, const PARAM_KV& image) {
    bool accepted = false;
    if (StartTransfer(port, settings)) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&image);
        port.WriteString(kWriteImageCommand);
        port.Write(bytes, kSetupImageSize);
        Pause(kImageReplyPause);
        uint8_t echo[kSetupImageSize];
        if (port.ReadCount(echo, kSetupImageSize, kImageByteTimeout) == kSetupImageSize) {
            accepted = std::memcmp(echo, bytes, kSetupImageSize) == 0;
            const uint8_t answer = accepted ? kAcceptByte : kRejectByte;
            port.Write(&answer, 1);
        }
    }
    // The send only counts when the accept byte really left: a write error or a byte still
    // stuck in the driver means the interface may never have taken the setup.
    const bool answer_left = EndExchange(port);
    return accepted && answer_left;
}
