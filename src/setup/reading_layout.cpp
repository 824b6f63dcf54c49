#include "setup/reading_layout.h"

#include <charconv>
#include <cstdio>

#include "setup/code_tables.h"
#include "setup/param_ops.h"

namespace {

constexpr int kCustomFieldsShown = 3;
// Position of the first of the two channel number places in the SM Print text.
constexpr std::size_t kSmPrintNumberPlace = 7;
constexpr std::size_t kMux10Digits = 8;  // "003.5795"
constexpr std::size_t kMigDigits = 7;    // "03.5795"

std::string FormatChannel(const char* format, int channel) {
    char text[32];
    std::snprintf(text, sizeof text, format, channel);
    return text;
}

// A one-digit channel number gets a leading "0" in its two places.
std::string ZeroFilled(std::string text, std::size_t pos) {
    if (pos < text.size() && text[pos] == ' ') {
        text[pos] = '0';
    }
    return text;
}

LayoutPiece Literal(std::string text) {
    return LayoutPiece{false, ValueStyle::kLeft, std::move(text)};
}

LayoutPiece Value(ValueStyle style) {
    return LayoutPiece{true, style, {}};
}

const char* SeparatorText(int code, SeparatorStyle style) {
    switch (code) {
        case 0:
            return ",";
        case 1:
            return style == SeparatorStyle::kShown ? "{Tab}" : "\t";
        case 2:
            return " ";
        default:
            return kUnknownText;
    }
}

bool Empty(const ReadingLayout& layout) {
    return layout.pieces.empty();
}

void Append(ReadingLayout& layout, const ReadingLayout& more) {
    layout.pieces.insert(layout.pieces.end(), more.pieces.begin(), more.pieces.end());
    layout.names_channel = layout.names_channel || more.names_channel;
}

void AppendText(ReadingLayout& layout, std::string_view text, bool names_channel) {
    if (text.empty()) {
        return;
    }
    if (!layout.pieces.empty() && !layout.pieces.back().is_value) {
        layout.pieces.back().text += text;  // neighbouring literals are one piece
    } else {
        layout.pieces.push_back(Literal(std::string(text)));
    }
    layout.names_channel = layout.names_channel || names_channel;
}

ReadingLayout TextLayout(std::string_view text, bool names_channel) {
    ReadingLayout layout;
    AppendText(layout, text, names_channel);
    return layout;
}

ReadingLayout CustomFieldLayout(int code, const ReadingLayout& measurement,
                                std::string_view id_text, std::string_view label_text) {
    switch (code) {
        case kFieldUnused:
            return {};
        case kFieldMeas:
            return measurement;
        case kFieldChanId:
            return TextLayout(id_text, true);
        case kFieldLabel:
            return TextLayout(label_text, true);
        default:
            return TextLayout(kUnknownText, false);
    }
}

ReadingLayout CustomLayout(const PARAM_KV& record, int row, const ReadingLayout& measurement,
                           std::string_view id_text, std::string_view label_text,
                           SeparatorStyle separators) {
    const int i = row - 1;
    const char* separator = SeparatorText(record.custom_separator[i], separators);
    ReadingLayout layout;
    for (int field = 0; field < kCustomFieldsShown; ++field) {
        const ReadingLayout part =
            CustomFieldLayout(record.custom_fields[i][field], measurement, id_text, label_text);
        if (Empty(part)) {
            continue;  // a separator stands only between two fields that say something
        }
        if (!Empty(layout)) {
            AppendText(layout, separator, false);
        }
        for (const LayoutPiece& piece : part.pieces) {
            if (piece.is_value) {
                layout.pieces.push_back(piece);
            } else {
                AppendText(layout, piece.text, false);
            }
        }
        layout.names_channel = layout.names_channel || part.names_channel;
    }
    return layout;
}

ReadingLayout OrderedLayout(int order, const ReadingLayout& measurement, std::string_view id_text,
                            std::string_view label_text) {
    ReadingLayout layout;
    // The comma stands even when the ID or label is empty.
    auto prefix = [&](std::string_view text) {
        AppendText(layout, text, true);
        AppendText(layout, ",", false);
        Append(layout, measurement);
    };
    auto suffix = [&](std::string_view text) {
        Append(layout, measurement);
        AppendText(layout, ",", false);
        AppendText(layout, text, true);
    };
    switch (order) {
        case kOrderIdMeas:
            prefix(id_text);
            break;
        case kOrderMeasId:
            suffix(id_text);
            break;
        case kOrderLabelMeas:
            prefix(label_text);
            break;
        case kOrderMeasLabel:
            suffix(label_text);
            break;
        default:
            Append(layout, measurement);
            break;
    }
    return layout;
}

// Digits of |value| with the decimals, zero-padded on the left to `width`.
std::string Digits(double value, std::size_t width) {
    char text[64];
    const double magnitude = value < 0 ? -value : value;
    const auto result = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed,
                                      kValueDecimals);
    std::string digits(text, result.ptr);
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    return digits;
}

std::string Plain(double value) {
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kValueDecimals);
    return std::string(text, result.ptr);
}

}  // namespace

ReadingLayout MeasurementLayout(const PARAM_KV& record, int row, int model) {
    const int channel = ChannelNumber(record, row, model);
    ReadingLayout layout;
    switch (record.meas_format[row - 1]) {
        case kFormatLeft:
            layout.pieces = {Value(ValueStyle::kLeft)};
            break;
        case kFormatRight:
            layout.pieces = {Value(ValueStyle::kRight)};
            break;
        case kFormatMux10:
            layout.pieces = {Literal(ZeroFilled(FormatChannel("%2dA", channel), 0)),
                             Value(ValueStyle::kMux10)};
            layout.names_channel = true;
            break;
        case kFormatSmPrint:
            layout.pieces = {
                Literal("2374,"), Value(ValueStyle::kRight),
                Literal(ZeroFilled(FormatChannel(",inch ,%2d", channel), kSmPrintNumberPlace))};
            layout.names_channel = true;
            break;
        case kFormatMig:
            layout.pieces = {Literal(FormatChannel("%d:", channel)), Value(ValueStyle::kMig)};
            layout.names_channel = true;
            break;
        default:
            break;
    }
    return layout;
}

ReadingLayout BuildReadingLayout(const PARAM_KV& record, int row, int model,
                                 std::string_view id_text, std::string_view label_text,
                                 SeparatorStyle separators) {
    const int i = row - 1;
    const ReadingLayout measurement = MeasurementLayout(record, row, model);
    if (record.output_order[i] == kOrderCustom) {
        return CustomLayout(record, row, measurement, id_text, label_text, separators);
    }
    if (record.meas_format[i] == kFormatLeft || record.meas_format[i] == kFormatRight) {
        return OrderedLayout(record.output_order[i], measurement, id_text, label_text);
    }
    return measurement;  // fixed formats ignore the order, the ID and the label
}

std::string FormatReadingValue(ValueStyle style, double value) {
    const char sign = value < 0 ? '-' : '+';
    switch (style) {
        case ValueStyle::kLeft:
            return Plain(value);
        case ValueStyle::kRight: {
            std::string text = Plain(value);
            if (text.size() < kRightFieldWidth) {
                text.insert(0, kRightFieldWidth - text.size(), ' ');
            }
            return text.substr(0, kRightFieldWidth);  // the excess is cut
        }
        case ValueStyle::kMux10:
            return sign + Digits(value, kMux10Digits);
        case ValueStyle::kMig:
            return sign + Digits(value, kMigDigits);
    }
    return {};
}

std::string RenderReading(const ReadingLayout& layout, double value) {
    std::string text;
    for (const LayoutPiece& piece : layout.pieces) {
        text += piece.is_value ? FormatReadingValue(piece.style, value) : piece.text;
    }
    return text;
}
