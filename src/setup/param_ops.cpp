#include "setup/param_ops.h"

#include <cstring>

#include "setup/code_tables.h"
#include "setup/text_field.h"

namespace {

constexpr uint16_t kParamHeader = 100;
constexpr uint8_t kDefaultParseFlags = kParseFindNumeric | kParseDecimalRequired;
constexpr uint8_t kCarriageReturn = 13;

uint8_t& RowByte(uint8_t (&field)[kRowCount], int row) {
    return field[row - 1];
}

bool SendsRawText(const PARAM_KV& record, int row) {
    const uint8_t format = record.meas_format[row - 1];
    return format != kFormatLeft && format != kFormatRight;
}

bool IsFixedFormat(uint8_t format) {
    return format == kFormatMux10 || format == kFormatSmPrint || format == kFormatMig;
}

void RequireNumericField(PARAM_KV& record, int row) {
    if (SendsRawText(record, row)) {
        record.rs232_parse_flags[SlotOfRow(row)] |= kParseFindNumeric | kParseDecimalRequired;
    }
}

// Every zero-terminated text field of the record; the reserved bytes are not text.
void TerminateTextFields(PARAM_KV& record) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        TerminateField(record.rs232_read_cmd[slot]);
        TerminateField(record.rs232_match_text[slot]);
    }
    for (int row = 0; row < kRowCount; ++row) {
        TerminateField(record.chan_label[row]);
        TerminateField(record.read_switch_text[row]);
    }
}

}  // namespace

void SetSlotDefaults(PARAM_KV& record, int slot) {
    record.rs232_baud_code[slot] = kBaud9600Code;
    record.rs232_comm_code[slot] = 0;
    record.rs232_eop_mode[slot] = kEopCharacter;
    record.rs232_eop_char[slot] = kCarriageReturn;
    record.rs232_gap_time[slot] = 10;
    record.rs232_parse_flags[slot] = kDefaultParseFlags;
    record.rs232_first_pos[slot] = 1;
    record.rs232_last_pos[slot] = 50;
    record.rs232_read_mode[slot] = kReadAcceptAll;
    record.rs232_dtr_high[slot] = 1;
    record.rs232_read_wait[slot] = 50;
    ClearField(record.rs232_read_cmd[slot]);
    ClearField(record.rs232_match_text[slot]);
}

void ResetToDefaults(PARAM_KV& record, int model) {
    std::memset(&record, 0, sizeof record);
    record.param_header = kParamHeader;
    record.host_baud_code = kBaud9600Code;
    record.host_comm_code = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        SetSlotDefaults(record, slot);
    }
    record.start_channel = 1;
    record.model_code = static_cast<uint8_t>(model);
    for (int row = 1; row <= kRowCount; ++row) {
        RowByte(record.gage_type, row) = row == 9 ? kGageRs232 : kGageMitutoyo;
        RowByte(record.meas_format, row) = kFormatRight;
        RowByte(record.eop_code, row) = 1;
        record.custom_fields[row - 1][0] = kFieldMeas;
    }
}

void NormalizeParams(PARAM_KV& record, int model) {
    TerminateTextFields(record);
    RequireNumericField(record, 9);
    if (model == kModelKv8) {
        RequireNumericField(record, 5);
        RequireNumericField(record, 6);
    }
}

PortSettings CodesToPortSettings(int baud_code, int comm_code) {
    PortSettings settings;
    settings.baud = BaudRateOfCode(baud_code);
    const CommEntry& comm =
        comm_code >= 0 && comm_code < kHostCommCodeCount ? kCommTable[comm_code] : kCommTable[0];
    settings.parity = comm.parity;
    settings.data_bits = comm.data_bits;
    settings.stop_bits = comm.stop_bits;
    return settings;
}

void ApplyOptoPreset(PARAM_KV& record, int slot) {
    record.rs232_baud_code[slot] = 4;
    record.rs232_comm_code[slot] = 2;
    record.rs232_eop_mode[slot] = kEopCharacter;
    record.rs232_eop_char[slot] = kCarriageReturn;
    record.rs232_dtr_high[slot] = 1;
    record.rs232_gap_time[slot] = 100;
    record.rs232_parse_flags[slot] = kDefaultParseFlags;
    record.rs232_first_pos[slot] = 1;
    record.rs232_last_pos[slot] = 50;
    ClearField(record.rs232_read_cmd[slot]);
    ClearField(record.rs232_match_text[slot]);
    record.rs232_read_mode[slot] = kReadHandshakeLow;
}

void ApplyChainPreset(PARAM_KV& record, int row) {
    SetSlotDefaults(record, 0);
    record.rs232_parse_flags[0] = 0;
    RowByte(record.meas_format, row) = kFormatLeft;
    RowByte(record.eop_code, row) = 0;
}

void ApplyRs232Preset(PARAM_KV& record, int slot) {
    SetSlotDefaults(record, slot);
}

void ApplyConsistencyRules(PARAM_KV& record, int row, int model) {
    const int i = row - 1;
    // A format beyond the table, as a file may hold, is not a fixed format: an order left at
    // "no order" becomes Meas, as for Left and Right.
    if (IsFixedFormat(record.meas_format[i])) {
        record.chan_id_kind[i] = kChanIdNone;
        record.output_order[i] = kOrderNone;
        ClearField(record.chan_label[i]);
    } else if (record.output_order[i] == kOrderNone) {
        record.output_order[i] = kOrderMeas;
    }
    if (!LettersOffered(record) && record.chan_id_kind[i] == kChanIdLetter) {
        record.chan_id_kind[i] = kChanIdNumber;
    }
    if (record.meas_format[i] == kFormatMig && ChannelNumber(record, row, model) > 8) {
        record.meas_format[i] = kFormatRight;
        record.output_order[i] = kOrderMeas;
    }
}

int ModelOfRecord(const PARAM_KV& record) {
    return record.model_code == kModelKv8 ? kModelKv8 : kModelKv4;
}

const char* ModelName(int model) {
    return model == kModelKv4 ? "Kv4" : "Kv8";
}

std::string WithModel(const char* format, int model) {
    std::string text = format;
    const std::size_t at = text.find("%s");
    return at == std::string::npos ? text : text.replace(at, 2, ModelName(model));
}

bool RowVisible(int row, int model) {
    return model != kModelKv4 || row < 5 || row > 8;
}

int SlotOfRow(int row) {
    switch (row) {
        case 9:
            return 0;
        case 5:
            return 1;
        case 6:
            return 2;
        default:
            return -1;
    }
}

int ChannelNumber(const PARAM_KV& record, int row, int model) {
    const int position = (row == 9 && model == kModelKv4) ? 5 : row;
    return record.start_channel + position - 1;
}

bool LettersOffered(const PARAM_KV& record) {
    return record.start_channel <= kMaxLetterStartChannel;
}

char ChannelLetter(const PARAM_KV& record, int row, int model) {
    const int number = ChannelNumber(record, row, model);
    if (!LettersOffered(record) || number < 1 || number > 26) {
        return 0;
    }
    return static_cast<char>('A' + number - 1);
}
