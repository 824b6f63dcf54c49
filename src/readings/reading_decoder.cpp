#include "readings/reading_decoder.h"

#include <charconv>
#include <optional>

#include "setup/channel_id.h"
#include "setup/code_tables.h"
#include "setup/param_ops.h"
#include "setup/text_field.h"

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kTab = '\t';

struct Capture {
    std::optional<std::string_view> value;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number: an optional sign, digits with at most one point, at least one digit.
bool IsNumber(std::string_view text, bool sign_required) {
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        ++pos;
    } else if (sign_required) {
        return false;
    }
    bool digit = false;
    bool point = false;
    for (; pos < text.size(); ++pos) {
        if (IsDigit(text[pos])) {
            digit = true;
        } else if (text[pos] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

// The length of the longest run of number characters at the start of `text`.
std::size_t NumberRun(std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && (IsDigit(text[length]) || text[length] == '.' ||
                                    (length == 0 && (text[0] == '+' || text[0] == '-')))) {
        ++length;
    }
    return length;
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

bool MatchFrom(const std::vector<LayoutPiece>& pieces, std::size_t index, std::string_view body,
               Capture& capture);

bool MatchValueOfLength(const std::vector<LayoutPiece>& pieces, std::size_t index,
                        std::string_view body, std::size_t length, Capture& capture) {
    const bool first = !capture.value.has_value();
    if (first) {
        capture.value = body.substr(0, length);
    }
    if (MatchFrom(pieces, index + 1, body.substr(length), capture)) {
        return true;
    }
    if (first) {
        capture.value.reset();
    }
    return false;
}

bool MatchValue(const std::vector<LayoutPiece>& pieces, std::size_t index, std::string_view body,
                Capture& capture) {
    const ValueStyle style = pieces[index].style;
    if (style == ValueStyle::kRight) {
        return body.size() >= kRightFieldWidth &&
               IsNumber(TrimBlanks(body.substr(0, kRightFieldWidth)), false) &&
               MatchValueOfLength(pieces, index, body, kRightFieldWidth, capture);
    }
    const bool sign_required = style != ValueStyle::kLeft;
    // The longest number first; shorter ones when what follows needs the digits.
    for (std::size_t length = NumberRun(body); length > 0; --length) {
        if (IsNumber(body.substr(0, length), sign_required) &&
            MatchValueOfLength(pieces, index, body, length, capture)) {
            return true;
        }
    }
    return false;
}

bool MatchFrom(const std::vector<LayoutPiece>& pieces, std::size_t index, std::string_view body,
               Capture& capture) {
    if (index == pieces.size()) {
        return body.empty();
    }
    const LayoutPiece& piece = pieces[index];
    if (piece.is_value) {
        return MatchValue(pieces, index, body, capture);
    }
    return body.starts_with(piece.text) &&
           MatchFrom(pieces, index + 1, body.substr(piece.text.size()), capture);
}

// Splits a packet into its text and its end-of-packet bytes.
std::pair<std::string_view, std::string_view> SplitEnd(std::string_view packet) {
    std::size_t end = 0;
    if (packet.ends_with("\r\n")) {
        end = 2;
    } else if (packet.ends_with(kCr) || packet.ends_with(kTab)) {
        end = 1;
    }
    return {packet.substr(0, packet.size() - end), packet.substr(packet.size() - end)};
}

void SetValue(DecodedPacket& decoded, std::string_view text) {
    const std::string_view trimmed = TrimBlanks(text);
    decoded.value_text = std::string(trimmed);
    // from_chars takes no plus sign and ignores the locale.
    const std::string_view digits = trimmed.starts_with('+') ? trimmed.substr(1) : trimmed;
    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    decoded.has_value = result.ec == std::errc{};
    decoded.value = decoded.has_value ? value : 0.0;
}

}  // namespace

std::string EndOfPacketBytes(int eop_code) {
    switch (eop_code) {
        case 1:
            return "\r";
        case 2:
            return "\r\n";
        case 3:
            return "\t";
        default:
            return {};
    }
}

bool RowSendsReadings(const PARAM_KV& record, int row, int model) {
    const int gage = record.gage_type[row - 1];
    return RowVisible(row, model) && gage != kGageDisabled && gage != kGageChain;
}

std::vector<ChannelPattern> ChannelPatterns(const PARAM_KV& record, int model) {
    std::vector<ChannelPattern> patterns;
    for (int row = 1; row <= kRowCount; ++row) {
        if (!RowSendsReadings(record, row, model)) {
            continue;
        }
        const int i = row - 1;
        // The label goes on the line as the record's own bytes.
        patterns.push_back(ChannelPattern{
            row, ChannelNumber(record, row, model),
            BuildReadingLayout(record, row, model, ChanIdText(record, row, model),
                               FieldText(record.chan_label[i]), SeparatorStyle::kSent),
            EndOfPacketBytes(record.eop_code[i])});
    }
    return patterns;
}

DecodedPacket DecodePacket(const std::vector<ChannelPattern>& patterns, std::string_view packet) {
    DecodedPacket decoded;
    decoded.bytes = std::string(packet);
    const auto [body, end] = SplitEnd(packet);
    const ChannelPattern* naming = nullptr;
    int naming_matches = 0;
    std::optional<std::string_view> value;
    bool matched = false;
    for (const ChannelPattern& pattern : patterns) {
        Capture capture;
        if (pattern.end != end || !MatchFrom(pattern.layout.pieces, 0, body, capture)) {
            continue;
        }
        // The value of the channel that names itself, else of the first that fits.
        if (!matched || (pattern.layout.names_channel && naming_matches == 0)) {
            value = capture.value;
        }
        matched = true;
        if (pattern.layout.names_channel) {
            naming = &pattern;
            ++naming_matches;
        }
    }
    decoded.raw = !matched;
    // Two channels that name themselves alike leave the channel unknown.
    if (naming_matches == 1) {
        decoded.row = naming->row;
        decoded.channel = naming->channel;
    }
    if (value) {
        SetValue(decoded, *value);
    }
    return decoded;
}

CReading_Decoder::CReading_Decoder(const PARAM_KV& record, int model)
    : patterns_(ChannelPatterns(record, model)) {
    for (const ChannelPattern& pattern : patterns_) {
        cr_ends_ = cr_ends_ || pattern.end.starts_with(kCr);
        tab_ends_ = tab_ends_ || pattern.end == "\t";
        lf_may_follow_ = lf_may_follow_ || pattern.end == "\r\n";
    }
}

void CReading_Decoder::Feed(std::string_view bytes, std::vector<DecodedPacket>& packets) {
    for (const char byte : bytes) {
        if (cr_waiting_) {
            cr_waiting_ = false;
            if (byte == kLf) {
                pending_ += byte;
                Complete(packets);
                continue;
            }
            Complete(packets);
        }
        if (fragment_possible_ && pending_.empty() && byte == kLf && lf_may_follow_) {
            fragment_possible_ = false;  // the LF after the CR of a packet sent before
            continue;
        }
        pending_ += byte;
        if (byte == kTab && tab_ends_) {
            Complete(packets);
        } else if (byte == kCr && cr_ends_) {
            if (lf_may_follow_) {
                cr_waiting_ = true;
            } else {
                Complete(packets);
            }
        } else if (pending_.size() >= kMaxPacket) {
            Complete(packets);
        }
    }
}

void CReading_Decoder::Flush(std::vector<DecodedPacket>& packets) {
    cr_waiting_ = false;
    if (!pending_.empty()) {
        Complete(packets);
    }
}

void CReading_Decoder::Complete(std::vector<DecodedPacket>& packets) {
    DecodedPacket packet = DecodePacket(patterns_, pending_);
    pending_.clear();
    if (fragment_possible_) {
        fragment_possible_ = false;
        if (packet.raw) {
            return;  // the tail of a packet sent before reading started
        }
    }
    packets.push_back(std::move(packet));
}

std::vector<DecodedPacket> DecodeReadings(const PARAM_KV& record, int model,
                                          std::string_view stream) {
    CReading_Decoder decoder(record, model);
    std::vector<DecodedPacket> packets;
    decoder.Feed(stream, packets);
    decoder.Flush(packets);
    return packets;
}
