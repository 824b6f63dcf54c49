/*
 * Lays out the bytes of a PARAM_KV record as fields in four constant tables: whole-setup values
 * first, then one element per channel row, then one per RS-232 slot, then flags and reserved
 * blocks. Each entry gives where an element's bytes lie (offset of element 0, size, stride) and,
 * where the user can see the field, a function that turns the stored value into the text the form,
 * grid or dialogs show. These functions return nullopt for a code beyond what they know, and
 * entries without a function have no value at all, so a comparison can fall back to hex bytes in
 * both cases. The free functions below only read the tables and the record passed in, and keep no
 * state.
 */
#include "compare/setup_fields.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "dialogs/output_order_rules.h"
#include "dialogs/rs232_setup_rules.h"
#include "grid/grid_cells.h"
#include "grid/grid_layout.h"
#include "setup/channel_id.h"
#include "setup/code_tables.h"
#include "setup/control_notation.h"
#include "setup/param_ops.h"
#include "setup/text_field.h"

namespace {

using Value = std::optional<std::string>;

// The grid names ten baud codes for a gage (300 to 57.6K), as its RS-232 Parameters cell does.
constexpr int kGageBaudCodes = 10;
constexpr int kMsPerUnit = 10;  // gap time and wait are stored in 10 ms units

// Indexes a plain text table by code, with the table's own length as the bound, so a negative or
// oversized code gives nullopt instead of reading past the array.
template <typename Table>
Value TableText(const Table& table, int code) {
    if (code < 0 || code >= static_cast<int>(std::size(table))) {
        return std::nullopt;
    }
    return std::string(table[code]);
}

template <std::size_t N>
Value EntryText(const CodedEntry (&entries)[N], int code) {
    // The code is looked up by value, not by position, because the entries need not be in code
    // order; a negative index means no entry carries this code.
    const int index = IndexOfCode(entries, code);
    return index < 0 ? Value() : Value(entries[index].text);
}

Value OnOff(int value) {
    // Anything but exactly 0 or 1 counts as unknown, so a flag byte holding 2 is shown in hex
    // rather than as "on".
    if (value != 0 && value != 1) {
        return std::nullopt;
    }
    return value ? "on" : "off";
}

// Ticked boxes of a set of bits, joined; nullopt when a bit beyond them is set.
struct BitName {
    int bit;
    const char* name;
};
// Builds the comma-joined names of the set bits, in table order. A value of 0 gives an empty
// string, not nullopt, so "no box ticked" is still a known value.
template <std::size_t N>
Value TickedNames(int value, const BitName (&names)[N]) {
    std::string text;
    // Collects the union of all named bits, so that any set bit outside it can be detected once
    // the loop ends.
    int known = 0;
    for (const BitName& name : names) {
        known |= name.bit;
        if (value & name.bit) {
            text += (text.empty() ? "" : ", ") + std::string(name.name);
        }
    }
    // If known covers bits 1, 2 and 4 and the value is 9, bit 8 is left over and the whole value
    // becomes nullopt, even though bit 1 has a name.
    return (value & ~known) ? Value() : Value(text);
}

// Never returns nullopt: every stored text has a shown form, so a text field is only ever listed
// by its value and never by its hex bytes.
template <std::size_t N>
std::string NotationText(const uint8_t (&field)[N]) {
    return EncodeControlText(FieldText(field));
}

// The stored count is multiplied by kMsPerUnit, so 25 units reads "250 msec". No upper bound is
// checked.
std::string Milliseconds(int units) {
    return std::to_string(units * kMsPerUnit) + " msec";
}

// Setup fields.
Value ModelValue(const PARAM_KV& r, int) {
    // Only the two known model codes have names; any other code is left for the comparison to show
    // as bytes.
    return r.model_code == kModelKv4 ? Value("Kv4") : r.model_code == kModelKv8 ? "Kv8" : Value();
}
Value HostBaudValue(const PARAM_KV& r, int) {
    return r.host_baud_code < kBaudCodeCount ? Value(BaudText(r.host_baud_code)) : Value();
}
Value HostCommValue(const PARAM_KV& r, int) {
    return r.host_comm_code < kHostCommCodeCount ? Value(CommText(r.host_comm_code)) : Value();
}
// Start channel 0 and anything above kMaxStartChannel have no text.
Value StartChannelValue(const PARAM_KV& r, int) {
    return r.start_channel >= 1 && r.start_channel <= kMaxStartChannel
               ? Value(StartChannelText(r.start_channel))
               : Value();
}
Value ReadLedValue(const PARAM_KV& r, int) {
    return OnOff(r.read_led_flag);
}
Value CmdToHostValue(const PARAM_KV& r, int) {
    return OnOff(r.cmd_to_host_flag);
}

// Row fields, element = row - 1.
Value GageTypeValue(const PARAM_KV& r, int i) {
    // Gage type codes run from 0 up to kGageDisabled; codes above that are unknown.
    return r.gage_type[i] <= kGageDisabled ? Value(GageTypeText(r.gage_type[i])) : Value();
}
Value MeasFormatValue(const PARAM_KV& r, int i) {
    return r.meas_format[i] <= kFormatMig ? Value(MeasFormatText(r.meas_format[i])) : Value();
}
// As the grid shows it: a letter becomes the number once the start channel offers none.
Value ChanIdValue(const PARAM_KV& r, int i) {
    // A kind beyond kChanIdLetter is unknown and is rejected before the display substitution
    // below, so it can never be shown as a number.
    if (r.chan_id_kind[i] > kChanIdLetter) {
        return std::nullopt;
    }
    // The change is made on a copy because the caller's record is const and must keep its stored
    // kind. Only the shown text changes.
    PARAM_KV shown = r;
    if (!LettersOffered(shown) && shown.chan_id_kind[i] == kChanIdLetter) {
        shown.chan_id_kind[i] = kChanIdNumber;
    }
    // ChanIdText takes the row number, not the element index, so element 0 becomes row 1.
    return ChanIdText(shown, i + 1, ModelOfRecord(r));
}
Value ChanLabelValue(const PARAM_KV& r, int i) {
    return NotationText(r.chan_label[i]);
}
Value EopCodeValue(const PARAM_KV& r, int i) {
    // Codes 0 to 3 have text; any higher code is unknown.
    return r.eop_code[i] <= 3 ? Value(EopCodeText(r.eop_code[i])) : Value();
}
Value OutputOrderValue(const PARAM_KV& r, int i) {
    return r.output_order[i] <= kOrderCustom ? Value(OutputOrderText(r.output_order[i])) : Value();
}
// Joins the names of the first kOutputFieldCount entries of the row's custom order. One unknown
// entry makes the whole list nullopt, so a single bad byte shows the field as hex rather than as a
// partial list.
Value CustomFieldsValue(const PARAM_KV& r, int i) {
    std::string text;
    for (int field = 0; field < kOutputFieldCount; ++field) {
        const Value entry = EntryText(kOutputFieldEntries, r.custom_fields[i][field]);
        if (!entry) {
            return std::nullopt;
        }
        text += (field ? ", " : "") + *entry;
    }
    return text;
}
Value SeparatorValue(const PARAM_KV& r, int i) {
    return EntryText(kSeparatorEntries, r.custom_separator[i]);
}
Value ReadSwitchValue(const PARAM_KV& r, int i) {
    return r.read_switch[i] <= kReadCmdToHost ? Value(ReadSwitchText(r.read_switch[i])) : Value();
}
Value ReadSwitchTextValue(const PARAM_KV& r, int i) {
    return NotationText(r.read_switch_text[i]);
}

// The expansion port has no read switch.
const char* ReadSwitchName(const PARAM_KV&, int i) {
    // Returning nullptr for the expansion row means that this element has no name in any record,
    // so a difference there is reported by its bytes.
    return i + 1 == kExpansionRow ? nullptr : "Read Switch";
}
// The text shows in the dialog that the read switch's setting opens.
const char* ReadSwitchTextName(const PARAM_KV& r, int i) {
    // The name depends on the current read switch setting. A custom setting names the text "Custom
    // read sequence" on any row except the expansion row. The command-to-host setting names it
    // only on row 1. Every other setting leaves the text with no visible home.
    const int row = i + 1;
    if (row == kExpansionRow) {
        return nullptr;
    }
    if (r.read_switch[i] == kReadCustom) {
        return "Custom read sequence";
    }
    return r.read_switch[i] == kReadCmdToHost && row == 1 ? "Host computer command" : nullptr;
}

// RS-232 slot fields, element = slot.
Value Rs232BaudValue(const PARAM_KV& r, int s) {
    // Only the first kGageBaudCodes entries of kBaudTable count as known for a slot, because those
    // are the ones the grid's RS-232 cell offers.
    return r.rs232_baud_code[s] < kGageBaudCodes ? Value(kBaudTable[r.rs232_baud_code[s]].text)
                                                 : Value();
}
Value Rs232CommValue(const PARAM_KV& r, int s) {
    return r.rs232_comm_code[s] < kCommCodeCount ? Value(kCommTable[r.rs232_comm_code[s]].text)
                                                 : Value();
}
constexpr BitName kEopModeNames[] = {{kEopSendImmediately, "Send immediately"},
                                     {kEopCharacter, "Character"},
                                     {kEopGapTime, "Gap time"}};
// Uses TickedNames, so a mode with no bits set reads as an empty string, and a mode with a bit
// outside the three named ones is unknown.
Value EopModeValue(const PARAM_KV& r, int s) {
    return TickedNames(r.rs232_eop_mode[s], kEopModeNames);
}
Value EopCharValue(const PARAM_KV& r, int s) {
    return EntryText(kRs232EopCharEntries, r.rs232_eop_char[s]);
}
Value GapTimeValue(const PARAM_KV& r, int s) {
    return Milliseconds(r.rs232_gap_time[s]);
}
Value ReadModeValue(const PARAM_KV& r, int s) {
    return TableText(kReadModeTexts, r.rs232_read_mode[s]);
}
Value ReadCmdValue(const PARAM_KV& r, int s) {
    return NotationText(r.rs232_read_cmd[s]);
}
Value ReadWaitValue(const PARAM_KV& r, int s) {
    return Milliseconds(r.rs232_read_wait[s]);
}
// Any non-zero byte reads as DTR High, so this field never falls back to bytes.
Value DtrValue(const PARAM_KV& r, int s) {
    return r.rs232_dtr_high[s] ? "DTR High" : "DTR Low";
}
constexpr BitName kParseNames[] = {
    {kParseMatchString, "Match string"},
    {kParseCharPositions, "Character positions"},
    {kParseFindNumeric, "Find first numeric field"},
    {kParseDecimalRequired, "Decimal point required in numeric field"},
};
// The two match radio buttons always show one of them, ticked box or not.
Value ParseFlagsValue(const PARAM_KV& r, int s) {
    const int flags = r.rs232_parse_flags[s];
    // The discard bit is masked out before the check. It belongs to the radio buttons, not to a
    // check box, and would otherwise count as an unknown bit and turn the whole value into
    // nullopt.
    Value ticked = TickedNames(flags & ~kParseDiscardOnMatch, kParseNames);
    if (!ticked) {
        return std::nullopt;
    }
    const char* on_match =
        flags & kParseDiscardOnMatch ? "Discard if match found" : "Process if match found";
    // With the match box and the discard bit set, this reads "Match string, Discard if match
    // found". With no box ticked it is just "Process if match found".
    return ticked->empty() ? std::string(on_match) : *ticked + ", " + on_match;
}
Value MatchTextValue(const PARAM_KV& r, int s) {
    return NotationText(r.rs232_match_text[s]);
}
Value FirstPosValue(const PARAM_KV& r, int s) {
    // The stored position is read as a 16-bit unsigned number and printed in decimal, so every
    // value is known.
    const uint16_t position = r.rs232_first_pos[s];
    return std::to_string(position);
}
Value LastPosValue(const PARAM_KV& r, int s) {
    const uint16_t position = r.rs232_last_pos[s];
    return std::to_string(position);
}

// Each table row lists, in order: name, name function, place, offset of element 0, bytes per
// element, stride between elements, grid column, and value function. Setup fields have a stride of
// 0 because they have only element 0.
#define KV_AT(member) offsetof(PARAM_KV, member)

// clang-format off
constexpr SetupField kLeadingFields[] = {
    {"Model",            nullptr, FieldPlace::kSetup, KV_AT(model_code),     1, 0, -1, ModelValue},
    {"Host baud rate",   nullptr, FieldPlace::kSetup, KV_AT(host_baud_code), 1, 0, -1, HostBaudValue},
    {"Host parameters",  nullptr, FieldPlace::kSetup, KV_AT(host_comm_code), 1, 0, -1, HostCommValue},
    {"Starting channel", nullptr, FieldPlace::kSetup, KV_AT(start_channel),  1, 0, -1, StartChannelValue},
};

// The custom order entry covers only the first kOutputFieldCount bytes of each row's
// custom_fields, although its stride is the full kCustomFieldsSize. The nameless entry further
// down starts right after those bytes and covers the rest of each element, so the tail is compared
// only as bytes.
constexpr SetupField kRowFields[] = {
    {"Gage Type",     nullptr, FieldPlace::kRow, KV_AT(gage_type),    1, 1, kColGageType,    GageTypeValue},
    {"Meas Format",   nullptr, FieldPlace::kRow, KV_AT(meas_format),  1, 1, kColMeasFormat,  MeasFormatValue},
    {"Channel ID",    nullptr, FieldPlace::kRow, KV_AT(chan_id_kind), 1, 1, kColChanId,      ChanIdValue},
    {"Channel Label", nullptr, FieldPlace::kRow, KV_AT(chan_label),
     kShortTextSize, kShortTextSize, kColChanLabel, ChanLabelValue},
    {"EOP Char",      nullptr, FieldPlace::kRow, KV_AT(eop_code),     1, 1, kColEopChar,     EopCodeValue},
    {"Output Order",  nullptr, FieldPlace::kRow, KV_AT(output_order), 1, 1, kColOutputOrder, OutputOrderValue},
    {"Output order fields", nullptr, FieldPlace::kRow, KV_AT(custom_fields),
     kOutputFieldCount, kCustomFieldsSize, kColOutputOrder, CustomFieldsValue},
    {"Field separator", nullptr, FieldPlace::kRow, KV_AT(custom_separator),
     1, 1, kColOutputOrder, SeparatorValue},
    {nullptr, ReadSwitchName, FieldPlace::kRow, KV_AT(read_switch), 1, 1, kColReadSwitch,
     ReadSwitchValue},
    {nullptr, ReadSwitchTextName, FieldPlace::kRow, KV_AT(read_switch_text),
     kReadSwitchTextSize, kReadSwitchTextSize, kColReadSwitch, ReadSwitchTextValue},
    {nullptr, nullptr, FieldPlace::kRow, KV_AT(custom_fields) + kOutputFieldCount,
     kCustomFieldsSize - kOutputFieldCount, kCustomFieldsSize, -1, nullptr},
    {nullptr, nullptr, FieldPlace::kRow, KV_AT(chan_reserved), 1, 1, -1, nullptr},
};

// A slot's fields follow the order of the RS-232 dialog's controls. The reserved byte at the end
// has no name and no value.
constexpr SetupField kSlotFields[] = {
    {"Baud rate",                nullptr, FieldPlace::kSlot, KV_AT(rs232_baud_code),   1, 1, kColRs232, Rs232BaudValue},
    {"Communication parameters", nullptr, FieldPlace::kSlot, KV_AT(rs232_comm_code),   1, 1, kColRs232, Rs232CommValue},
    {"Input end-of-packet",      nullptr, FieldPlace::kSlot, KV_AT(rs232_eop_mode),    1, 1, kColRs232, EopModeValue},
    {"End-of-packet character",  nullptr, FieldPlace::kSlot, KV_AT(rs232_eop_char),    1, 1, kColRs232, EopCharValue},
    {"Gap time",                 nullptr, FieldPlace::kSlot, KV_AT(rs232_gap_time),    1, 1, kColRs232, GapTimeValue},
    {"Read command mode",        nullptr, FieldPlace::kSlot, KV_AT(rs232_read_mode),   1, 1, kColRs232, ReadModeValue},
    {"Read command",             nullptr, FieldPlace::kSlot, KV_AT(rs232_read_cmd),
     kShortTextSize, kShortTextSize, kColRs232, ReadCmdValue},
    {"Time to wait for reading", nullptr, FieldPlace::kSlot, KV_AT(rs232_read_wait),   1, 1, kColRs232, ReadWaitValue},
    {"Handshake control",        nullptr, FieldPlace::kSlot, KV_AT(rs232_dtr_high),    1, 1, kColRs232, DtrValue},
    {"Data parsing",             nullptr, FieldPlace::kSlot, KV_AT(rs232_parse_flags), 1, 1, kColRs232, ParseFlagsValue},
    {"Match string",             nullptr, FieldPlace::kSlot, KV_AT(rs232_match_text),
     kShortTextSize, kShortTextSize, kColRs232, MatchTextValue},
    {"Character positions from", nullptr, FieldPlace::kSlot, KV_AT(rs232_first_pos),   2, 2, kColRs232, FirstPosValue},
    {"Character positions to",   nullptr, FieldPlace::kSlot, KV_AT(rs232_last_pos),    2, 2, kColRs232, LastPosValue},
    {nullptr,                    nullptr, FieldPlace::kSlot, KV_AT(rs232_reserved),    1, 1, -1,        nullptr},
};

// The entries with no name and no value here are compared only as hex bytes. Their sizes are fixed
// counts, not taken from the record type.
constexpr SetupField kTrailingFields[] = {
    {"Use channel LED to show next channel to read", nullptr, FieldPlace::kSetup,
     KV_AT(read_led_flag), 1, 0, -1, ReadLedValue},
    {"Command to host flag", nullptr, FieldPlace::kSetup, KV_AT(cmd_to_host_flag), 1, 0, -1,
     CmdToHostValue},
    {nullptr, nullptr, FieldPlace::kSetup, KV_AT(param_header),    2,   0, -1, nullptr},
    {nullptr, nullptr, FieldPlace::kSetup, KV_AT(reserved_block1), 54,  0, -1, nullptr},
    {nullptr, nullptr, FieldPlace::kSetup, KV_AT(reserved_block2), 125, 0, -1, nullptr},
};
// clang-format on

#undef KV_AT

}  // namespace

// Each accessor exposes its table as a span over static storage, so the returned view stays valid
// for the whole program.
std::span<const SetupField> LeadingFields() {
    return kLeadingFields;
}
std::span<const SetupField> RowFields() {
    return kRowFields;
}
std::span<const SetupField> SlotFields() {
    return kSlotFields;
}
std::span<const SetupField> TrailingFields() {
    return kTrailingFields;
}

// Row fields repeat kRowCount times, slot fields kSlotCount times, and setup fields once.
int ElementCount(const SetupField& field) {
    switch (field.place) {
        case FieldPlace::kRow:
            return kRowCount;
        case FieldPlace::kSlot:
            return kSlotCount;
        case FieldPlace::kSetup:
            break;
    }
    // Reached for kSetup, and also for any place value the switch does not list.
    return 1;
}

std::size_t ElementOffset(const SetupField& field, int element) {
    // Element k starts k strides after element 0. For example, an offset of 100 with a stride of 3
    // puts element 2 at 106. With a stride of 0, every element index maps to the same bytes.
    return field.offset + static_cast<std::size_t>(element) * field.stride;
}

const char* NameOf(const SetupField& field, const PARAM_KV& record, int element) {
    // A name function, when present, wins over the fixed name. It may return nullptr for an
    // element that this record shows nowhere.
    return field.name_of ? field.name_of(record, element) : field.name;
}

std::optional<std::string> ValueOf(const SetupField& field, const PARAM_KV& record, int element) {
    // A field without a value function gives nullopt, exactly like an unknown code, so callers
    // treat both cases by showing bytes.
    return field.value ? field.value(record, element) : std::nullopt;
}

// A count of 0 gives an empty string. The bytes {0x00, 0x1f} give "00 1f".
std::string HexBytes(const uint8_t* bytes, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // "%02x" of one byte prints at most two digits, so two digits plus the terminator always
        // fit in four chars.
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += (i ? " " : "") + std::string(digits);
    }
    return text;
}
