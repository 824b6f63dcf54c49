#include "setup/code_tables.h"

#include <cstdio>
#include <iterator>

namespace {

template <typename Table>
const char* TextOf(const Table& table, int code) {
    if (code < 0 || code >= static_cast<int>(std::size(table))) {
        return kUnknownText;
    }
    return table[code];
}

constexpr const char* kGageTypeTexts[] = {"Mitutoyo", "CDI",         "Federal", "Ono Sokki",
                                          "RS-232",   "RS-232 Opto", "Chain",   "Disabled"};
constexpr const char* kMeasFormatTexts[] = {"Left", "Right", "MUX10", "SM Print", "MIG"};
constexpr const char* kOutputOrderTexts[] = {
    "Meas", "Chan ID, Meas", "Meas, Chan ID", "Chan Label, Meas", "Meas, Chan Label", "", "Custom"};
constexpr const char* kReadSwitchTexts[] = {"Single Read", "Cont Read", "Single on All",
                                            "Cont on All", "Custom",    "Cmd to Host"};
constexpr const char* kEopCodeTexts[] = {"", "CR", "CR + LF", "Tab"};

}  // namespace

int BaudCodeOfRate(int32_t baud) {
    for (int code = 0; code < kBaudCodeCount; ++code) {
        if (kBaudTable[code].baud == baud) {
            return code;
        }
    }
    return -1;
}

const char* BaudText(int value) {
    if (value >= 0 && value < kBaudCodeCount) {
        return kBaudTable[value].text;
    }
    const int code = BaudCodeOfRate(value);
    return code < 0 ? kUnknownText : kBaudTable[code].text;
}

const char* CommText(int code) {
    return code >= 0 && code < kHostCommCodeCount ? kCommTable[code].text : kUnknownText;
}

const char* GageTypeText(int code) {
    return TextOf(kGageTypeTexts, code);
}
const char* MeasFormatText(int code) {
    return TextOf(kMeasFormatTexts, code);
}
const char* OutputOrderText(int code) {
    return TextOf(kOutputOrderTexts, code);
}
const char* ReadSwitchText(int code) {
    return TextOf(kReadSwitchTexts, code);
}
const char* EopCodeText(int code) {
    return TextOf(kEopCodeTexts, code);
}

bool HostBaudAllowed(int code) {
    return code >= 0 && code < kBaudCodeCount && kHostBaudAllowed[code];
}

bool HostCommAllowed(int code) {
    return code >= 0 && code < kCommCodeCount && kHostCommAllowed[code];
}

int32_t BaudRateOfCode(int code) {
    return code >= 0 && code < kBaudCodeCount ? kBaudTable[code].baud : 9600;
}

std::string StartChannelText(int start_channel) {
    char text[32];
    if (start_channel >= 1 && start_channel <= kMaxLetterStartChannel) {
        std::snprintf(text, sizeof text, "%c   (%02d)", 'A' + start_channel - 1, start_channel);
    } else {
        std::snprintf(text, sizeof text, "%d", start_channel);
    }
    return text;
}
