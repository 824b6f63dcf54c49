#include "grid/sample_output.h"

#include <cstdio>

#include "setup/code_tables.h"
#include "setup/param_ops.h"

namespace {

constexpr char kQuote = '"';
constexpr int kCustomFieldsShown = 3;
// Position of the first of the two channel number places in the SM Print text.
constexpr std::size_t kSmPrintNumberPos = 22;

std::string FormatChannel(const char* format, int channel) {
    char text[48];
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

const char* SeparatorText(int code) {
    switch (code) {
        case 0:
            return ",";
        case 1:
            return "{Tab}";
        case 2:
            return " ";
        default:
            return kUnknownText;
    }
}

std::string CustomFieldText(int code, const std::string& measurement, std::string_view id_text,
                            std::string_view label_text) {
    switch (code) {
        case kFieldUnused:
            return {};
        case kFieldMeas:
            return measurement;
        case kFieldChanId:
            return std::string(id_text);
        case kFieldLabel:
            return std::string(label_text);
        default:
            return kUnknownText;
    }
}

std::string CustomBody(const PARAM_KV& record, int row, const std::string& measurement,
                       std::string_view id_text, std::string_view label_text) {
    const int i = row - 1;
    const char* separator = SeparatorText(record.custom_separator[i]);
    std::string body;
    for (int field = 0; field < kCustomFieldsShown; ++field) {
        const std::string text =
            CustomFieldText(record.custom_fields[i][field], measurement, id_text, label_text);
        if (text.empty()) {
            continue;
        }
        if (!body.empty()) {
            body += separator;
        }
        body += text;
    }
    return body;
}

std::string OrderedBody(int order, const std::string& measurement, std::string_view id_text,
                        std::string_view label_text) {
    switch (order) {
        case kOrderIdMeas:
            return std::string(id_text) + "," + measurement;
        case kOrderMeasId:
            return measurement + "," + std::string(id_text);
        case kOrderLabelMeas:
            return std::string(label_text) + "," + measurement;
        case kOrderMeasLabel:
            return measurement + "," + std::string(label_text);
        default:
            return measurement;
    }
}

}  // namespace

std::string FormatSampleMeasurement(const PARAM_KV& record, int row, int model) {
    const int channel = ChannelNumber(record, row, model);
    switch (record.meas_format[row - 1]) {
        case kFormatLeft:
            return "3.5795";
        case kFormatRight:
            return "    3.5795";
        case kFormatMux10:
            return ZeroFilled(FormatChannel("%2dA+003.5795", channel), 0);
        case kFormatSmPrint:
            return ZeroFilled(FormatChannel("2374,    3.5795,inch ,%2d", channel),
                              kSmPrintNumberPos);
        case kFormatMig:
            return FormatChannel("%d:+03.5795", channel);
        default:
            return {};
    }
}

std::string FormatSampleOutput(const PARAM_KV& record, int row, int model, std::string_view id_text,
                               std::string_view label_text) {
    const int i = row - 1;
    const std::string measurement = FormatSampleMeasurement(record, row, model);
    std::string sample(1, kQuote);
    if (record.output_order[i] == kOrderCustom) {
        sample += CustomBody(record, row, measurement, id_text, label_text);
    } else if (record.meas_format[i] == kFormatLeft || record.meas_format[i] == kFormatRight) {
        sample += OrderedBody(record.output_order[i], measurement, id_text, label_text);
    } else {
        sample += measurement;  // fixed formats ignore the order, the ID and the label
    }
    sample += kQuote;
    return sample;
}
