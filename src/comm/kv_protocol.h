#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "comm/rs232.h"
#include "setup/param_kv.h"
#include "setup/port_settings.h"

// The commands of the Kv interface and the exchanges built from them. Commands are plain
// ASCII with no terminator; the setup travels as the 1024-byte record, byte for byte.

inline constexpr const char* kIdentifyCommand = "<@:B";
inline constexpr const char* kBannerCommand = "<*";
inline constexpr const char* kTransferRateCommand = "<@:H";
inline constexpr const char* kReadImageCommand = "<@:A";
inline constexpr const char* kEndReadCommand = "<@:I";
inline constexpr const char* kWriteImageCommand = "<@:C";
inline constexpr uint8_t kAcceptByte = 0xD4;
inline constexpr uint8_t kRejectByte = 0x20;
inline constexpr uint8_t kLineEnd = 0x0D;

// The settings of the interface's host port while a setup travels: 57600 N-8-1.
inline constexpr int32_t kTransferBaud = 57600;
inline constexpr int32_t kTransferParity = 'N';
inline constexpr int32_t kTransferDataBits = 8;
inline constexpr int32_t kTransferStopBits = 1;

// Identification line: model tag, eight bytes not examined, the interface's host-link
// settings ("%6d-%c-%d-%d"), CR.
inline constexpr std::size_t kIdentifyLineSize = 27;
inline constexpr std::size_t kModelTagSize = 7;
inline constexpr std::size_t kSettingsEchoOffset = 14;
inline constexpr std::size_t kSettingsEchoSize = 12;
inline constexpr const char* kKv4ModelTag = "KV4-00,";
inline constexpr const char* kKv8ModelTag = "KV8-00,";

// Banner lines begin with a 23-byte label; the value is the rest of the line.
inline constexpr std::size_t kBannerLabelSize = 23;
inline constexpr std::size_t kBannerLineBufferSize = 100;
inline constexpr const char* kModelNumberLabel = "  Model Number.......  ";
inline constexpr const char* kFirmwareVersionLabel = "  Firmware version...  ";
inline constexpr const char* kFirmwareDateLabel = "  Firmware date......  ";
inline constexpr const char* kSerialNumberLabel = "  Serial number......  ";

inline constexpr std::size_t kSetupImageSize = sizeof(PARAM_KV);

// Time-outs and pauses of the exchanges.
inline constexpr std::chrono::milliseconds kIdentifyTimeout{500};
// Readings that keep coming never let the time-out above run out: the reply must have come
// within one more time-out's length.
inline constexpr std::chrono::milliseconds kIdentifyLimit = 2 * kIdentifyTimeout;
inline constexpr std::chrono::milliseconds kBannerTimeLimit{4000};
inline constexpr std::chrono::milliseconds kBannerDrainQuiet{500};
// An interface that sends readings without pause is never quiet: the drain ends anyway, after
// one more quiet time's length.
inline constexpr std::chrono::milliseconds kBannerDrainLimit = 2 * kBannerDrainQuiet;
inline constexpr std::chrono::milliseconds kRateChangePause{50};   // after "<@:H", after the change
inline constexpr std::chrono::milliseconds kImageReplyPause{200};  // after "<@:A" or the image
inline constexpr std::chrono::milliseconds kImageByteTimeout{2000};
inline constexpr std::chrono::milliseconds kClosePause{50};
// How long a command may take to leave the driver and the line before the next step (a rate
// change, the close) goes on without it: held back that long, the writer or the line failed.
inline constexpr std::chrono::milliseconds kCommandSendLimit{1000};

const char* ModelTag(int model);
// The 12 characters the interface reports for its host link, e.g. "  9600-N-8-1".
std::string SettingsEcho(const PortSettings& settings);
// The transfer settings on the port of the given settings.
PortSettings TransferSettings(const PortSettings& host_link);
// The acceptance rule of an identification reply.
bool IdentificationMatches(const uint8_t* reply, std::size_t count, const PortSettings& settings,
                           int model);

// "KV" and a digit, then "-00,": the form of a model tag, whichever model it names.
bool LooksLikeModelTag(const uint8_t* tag);

// Finds the identification line among whatever else arrives. Readings that were on their way
// when "<@:B" went out come before it, perhaps without a CR of their own; the reply is the 27
// bytes before a CR that begin with a model tag, whatever came before them on that line.
class CIdentification_Scanner {
public:
    // Takes one byte; true when it ends something of the reply's form (Reply() holds it).
    bool Take(uint8_t byte);
    const uint8_t* Reply() const { return reinterpret_cast<const uint8_t*>(last_.data()); }
    // The first line received, up to its CR and at most one byte longer than the reply: what
    // a failure quotes when nothing of the reply's form came.
    const std::string& FirstLine() const { return first_line_; }

private:
    std::string last_;  // the last bytes received, at most a reply's length
    std::size_t line_length_ = 0;
    std::string first_line_;
    bool first_line_done_ = false;
};

// Every exchange below keeps the reason it failed in the driver (CRS232::LastFault).

// Identify: true with the port left open at `settings` (for the banner), false with it closed.
bool Identify(CRS232& port, const PortSettings& settings, int model);

struct BannerInfo {
    std::optional<std::string> model_name;
    std::optional<std::string> firmware_version;
    std::optional<std::string> firmware_date;
    std::optional<std::string> serial_number;

    bool Complete() const {
        return model_name && firmware_version && firmware_date && serial_number;
    }
};

// Keeps the value of a complete banner line (without its CR) when it begins with a label.
// Returns whether the line carried a label.
bool TakeBannerLine(const uint8_t* line, std::size_t size, BannerInfo& info);

// Splits the banner into lines in a 100-byte buffer and keeps the labelled values. A line that
// fills the buffer without a CR is dropped.
class CBanner_Collector {
public:
    // Takes one byte; true once all four values are kept.
    bool Take(uint8_t byte);
    const BannerInfo& Info() const { return info_; }

private:
    BannerInfo info_;
    uint8_t line_[kBannerLineBufferSize] = {};
    std::size_t size_ = 0;
};

// Banner, on the port that Identify left open: asks for the banner, collects the four values
// for at most 4000 ms, discards the rest and closes the port. Missing values are kept as a
// kBannerIncomplete fault, which does not make the banner fail.
BannerInfo ReadBanner(CRS232& port);
// The steps of ReadBanner, for callers that show something in between: ask, collect (the port
// stays open), then DrainInput with kBannerDrainQuiet and ClosePort.
void RequestBanner(CRS232& port);
BannerInfo CollectBanner(CRS232& port);

// Read setup: two equal dumps give true and the image; the port is closed at the end.
bool ReadSetup(CRS232& port, const PortSettings& settings, PARAM_KV& image);
// Send setup: true when the echo matched and the accept byte left the driver. The port is
// closed at the end.
bool SendSetup(CRS232& port, const PortSettings& settings, const PARAM_KV& image);
