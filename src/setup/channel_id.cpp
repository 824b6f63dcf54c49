#include "setup/channel_id.h"

#include <cstdio>

#include "setup/code_tables.h"
#include "setup/param_ops.h"

namespace {

// A number of 0-26 keeps the letter within '@' to 'Z' for any start channel that offers
// letters.
constexpr int kLetterBase = 64;
constexpr int kLastLetterChannel = 26;

}  // namespace

char IdLetterOfChannel(int channel) {
    return channel >= 0 && channel <= kLastLetterChannel ? static_cast<char>(kLetterBase + channel)
                                                         : '?';
}

std::string TwoDigitChannel(int channel) {
    char text[32];
    std::snprintf(text, sizeof text, "%2d", channel);
    if (text[0] == ' ') {
        text[0] = '0';
    }
    return text;
}

std::string ChanIdText(const PARAM_KV& record, int row, int model) {
    const int channel = ChannelNumber(record, row, model);
    switch (record.chan_id_kind[row - 1]) {
        case kChanIdNone:
            return {};
        case kChanIdNumber:
            return TwoDigitChannel(channel);
        case kChanIdLetter:
            return std::string(1, IdLetterOfChannel(channel));
        default:
            return kUnknownText;
    }
}
