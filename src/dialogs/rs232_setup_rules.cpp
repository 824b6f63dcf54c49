/*
 * Holds a copy of the record for one RS-232 slot and one grid row. The dialog asks Refresh for
 * every control's state, passes each user change back through a setter or a Take method, and calls
 * Ok to validate when the user presses OK. Refresh also rewrites the copy: times outside their
 * bounds go back to defaults, DTR is forced high in handshake-low mode, and the numeric-field bits
 * are forced on for formats other than Left and Right. Times are kept as bytes in 10 ms units and
 * positions as 16-bit values.
 */
#include "dialogs/rs232_setup_rules.h"

#include <algorithm>

#include "setup/code_tables.h"
#include "setup/control_notation.h"
#include "setup/param_ops.h"
#include "setup/text_field.h"

namespace {

inline constexpr int kDefaultGapUnits = 10;   // 100 ms
inline constexpr int kDefaultWaitUnits = 50;  // 500 ms
inline constexpr int kMsPerUnit = 10;

void SetBit(uint8_t& field, int bit, bool on) {
    // bit is a mask, so several bits can be set or cleared in one call.
    field = static_cast<uint8_t>(on ? (field | bit) : (field & ~bit));
}

// A stored time outside the box's bounds falls back to its default.
int ShownTime(uint8_t& stored, int low, int high, int fallback_units) {
    // A stored gap of 1 unit is 10 ms, below the 20 ms minimum, so it becomes 10 units and shows
    // as 100; a stored 0 is replaced in the same way.
    if (stored * kMsPerUnit < low || stored * kMsPerUnit > high) {
        stored = static_cast<uint8_t>(fallback_units);
    }
    return stored * kMsPerUnit;
}

}  // namespace

int RoundedMilliseconds(std::string_view text, int low, int high) {
    const int bounded = std::clamp(ReadBoxNumber(text), low, high);
    // "1234" stays 1234 after bounding and becomes (1239 / 10) * 10 = 1230; "1235" gives 1240;
    // "15" is raised to 20.
    return (bounded + 5) / kMsPerUnit * kMsPerUnit;
}

int FirstPositionOf(std::string_view text) {
    // Values below 1 become 1 and values above 50 become 50.
    return std::clamp(ReadBoxNumber(text), kFirstPosition, kLastPosition);
}

// An empty or zero "to" box means "to the end", so it reads as the last position.
int LastPositionOf(std::string_view text) {
    const int value = ReadBoxNumber(text);
    // "0" reads as 50, "75" is cut to 50, and "12" stays 12.
    return value < kFirstPosition ? kLastPosition : std::min(value, kLastPosition);
}

std::string NotationBoxBytes(std::string_view text) {
    std::string bytes = DecodeControlText(text, NulPolicy::NulKept);
    // Only the first 10 decoded bytes fit the field; the rest is dropped.
    bytes.resize(std::min(bytes.size(), kRs232NotationBytes));
    return bytes;
}

CRs232_Setup_Rules::CRs232_Setup_Rules(const PARAM_KV& record, int slot, int row)
    : copy_(record), slot_(slot), row_(row) {}

Rs232DialogState CRs232_Setup_Rules::Refresh() {
    const int s = slot_;
    Rs232DialogState st;
    st.baud_index = IndexOfCode(kRs232BaudEntries, copy_.rs232_baud_code[s]);
    st.comm_index = IndexOfCode(kRs232CommEntries, copy_.rs232_comm_code[s]);
    st.eop_char_index = IndexOfCode(kRs232EopCharEntries, copy_.rs232_eop_char[s]);

    const int eop = copy_.rs232_eop_mode[s];
    // Sending immediately makes the other two end-of-packet buttons unavailable and, further down,
    // every parsing control.
    const bool immediate = (eop & kEopSendImmediately) != 0;
    st.send_immediately = {immediate, true};
    st.eop_character = {(eop & kEopCharacter) != 0, !immediate};
    st.gap_time = {(eop & kEopGapTime) != 0, !immediate};
    st.eop_char_list_enabled = !immediate && st.eop_character.checked;
    st.gap_box_enabled = !immediate && st.gap_time.checked;
    st.gap_text =
        std::to_string(ShownTime(copy_.rs232_gap_time[s], kGapMinMs, kGapMaxMs, kDefaultGapUnits));

    const int mode = copy_.rs232_read_mode[s];
    // An out-of-range mode shows as Accept All, but the command and wait enables below still use
    // the raw value, so neither is offered for it.
    st.read_mode = (mode >= kReadAcceptNext && mode <= kReadCommand) ? mode : kReadAcceptAll;
    st.read_cmd_enabled = mode == kReadCommand;
    st.read_cmd_text = EncodeControlText(FieldText(copy_.rs232_read_cmd[s]));
    st.wait_enabled = mode == kReadHandshakeLow || mode == kReadCommand;
    st.wait_text = std::to_string(
        ShownTime(copy_.rs232_read_wait[s], kWaitMinMs, kWaitMaxMs, kDefaultWaitUnits));

    // Lowering the handshake for a reading needs the line high the rest of the time.
    if (mode == kReadHandshakeLow) {
        // This writes to the copy, so calling Refresh can change what OK later saves.
        copy_.rs232_dtr_high[s] = 1;
    }
    const bool high = copy_.rs232_dtr_high[s] != 0;
    st.dtr_high = {high, true};
    // In handshake-low mode the low button is unavailable, since the high setting was just forced
    // on.
    st.dtr_low = {!high, mode != kReadHandshakeLow};

    // Formats other than Left and Right need a numeric field with a decimal point.
    const bool numeric_forced =
        copy_.meas_format[row_ - 1] != kFormatLeft && copy_.meas_format[row_ - 1] != kFormatRight;
    if (numeric_forced) {
        // Both bits are set together, and the two buttons are then unavailable, so the user cannot
        // clear them while the format needs them.
        SetBit(copy_.rs232_parse_flags[s], kParseFindNumeric | kParseDecimalRequired, true);
    }
    const int parse = copy_.rs232_parse_flags[s];
    const bool parsing = !immediate;  // sending at once leaves nothing to parse

    st.match_string = {(parse & kParseMatchString) != 0, parsing};
    st.match_box_enabled = parsing && st.match_string.checked;
    st.discard_on_match = (parse & kParseDiscardOnMatch) != 0;
    st.match_text = EncodeControlText(FieldText(copy_.rs232_match_text[s]));

    st.char_positions = {(parse & kParseCharPositions) != 0, parsing};
    st.positions_enabled = parsing && st.char_positions.checked;
    st.first_text = std::to_string(copy_.rs232_first_pos[s]);
    st.last_text = std::to_string(copy_.rs232_last_pos[s]);

    const bool find_numeric = (parse & kParseFindNumeric) != 0;
    st.find_numeric = {find_numeric, parsing && !numeric_forced};
    // Requiring a decimal point is offered only while numeric search is on.
    st.decimal_required = {(parse & kParseDecimalRequired) != 0,
                           parsing && find_numeric && !numeric_forced};
    return st;
}

void CRs232_Setup_Rules::SetBaudIndex(int index) {
    StoreCodeOfIndex(kRs232BaudEntries, index, copy_.rs232_baud_code[slot_]);
}
void CRs232_Setup_Rules::SetCommIndex(int index) {
    StoreCodeOfIndex(kRs232CommEntries, index, copy_.rs232_comm_code[slot_]);
}
void CRs232_Setup_Rules::SetEopCharIndex(int index) {
    StoreCodeOfIndex(kRs232EopCharEntries, index, copy_.rs232_eop_char[slot_]);
}
void CRs232_Setup_Rules::SetEopBit(int bit, bool on) {
    SetBit(copy_.rs232_eop_mode[slot_], bit, on);
}
void CRs232_Setup_Rules::SetReadMode(int mode) {
    // The mode is stored unchecked; Refresh shows any value outside the known range as Accept All.
    copy_.rs232_read_mode[slot_] = static_cast<uint8_t>(mode);
}
void CRs232_Setup_Rules::SetDtrHigh(bool high) {
    copy_.rs232_dtr_high[slot_] = high ? 1 : 0;
}
void CRs232_Setup_Rules::SetParseBit(int bit, bool on) {
    SetBit(copy_.rs232_parse_flags[slot_], bit, on);
}

std::string CRs232_Setup_Rules::TakeGapText(std::string_view text) {
    const int ms = RoundedMilliseconds(text, kGapMinMs, kGapMaxMs);
    // The largest value, 2500 ms for the wait, is 250 units and still fits the byte.
    copy_.rs232_gap_time[slot_] = static_cast<uint8_t>(ms / kMsPerUnit);
    return std::to_string(ms);
}

std::string CRs232_Setup_Rules::TakeWaitText(std::string_view text) {
    const int ms = RoundedMilliseconds(text, kWaitMinMs, kWaitMaxMs);
    copy_.rs232_read_wait[slot_] = static_cast<uint8_t>(ms / kMsPerUnit);
    return std::to_string(ms);
}

std::string CRs232_Setup_Rules::TakeFirstPosition(std::string_view text) {
    const int position = FirstPositionOf(text);
    copy_.rs232_first_pos[slot_] = static_cast<uint16_t>(position);
    return std::to_string(position);
}

std::string CRs232_Setup_Rules::TakeLastPosition(std::string_view text) {
    const int position = LastPositionOf(text);
    copy_.rs232_last_pos[slot_] = static_cast<uint16_t>(position);
    return std::to_string(position);
}

std::string CRs232_Setup_Rules::TakeReadCommand(std::string_view text) {
    const std::string bytes = NotationBoxBytes(text);
    SetFieldText(copy_.rs232_read_cmd[slot_], bytes);
    // The box shows the notation of the bytes that were kept, so cut or normalised input becomes
    // visible at once.
    return EncodeControlText(bytes);
}

std::string CRs232_Setup_Rules::TakeMatchString(std::string_view text) {
    const std::string bytes = NotationBoxBytes(text);
    SetFieldText(copy_.rs232_match_text[slot_], bytes);
    return EncodeControlText(bytes);
}

void CRs232_Setup_Rules::SetDefaults() {
    SetSlotDefaults(copy_, slot_);
}

Rs232OkResult CRs232_Setup_Rules::Ok() {
    const int s = slot_;
    const int eop = copy_.rs232_eop_mode[s];
    // At least one way of ending a packet must be chosen.
    if ((eop & (kEopSendImmediately | kEopCharacter | kEopGapTime)) == 0) {
        return {Rs232Fault::kNoEndOfPacket, kNoEndOfPacketMessage};
    }
    // A zero first byte means the stored command is empty.
    if (copy_.rs232_read_mode[s] == kReadCommand && copy_.rs232_read_cmd[s][0] == 0) {
        return {Rs232Fault::kNoReadCommand, kNoReadCommandMessage};
    }
    // A match string is demanded only while parsing applies, that is, when not sending
    // immediately.
    if ((eop & kEopSendImmediately) == 0 && (copy_.rs232_parse_flags[s] & kParseMatchString) != 0 &&
        copy_.rs232_match_text[s][0] == 0) {
        return {Rs232Fault::kNoMatchString, kNoMatchStringMessage};
    }
    // A first position of 30 with a last of 10 is stored as 10 to 30 rather than rejected.
    if (copy_.rs232_first_pos[s] > copy_.rs232_last_pos[s]) {
        const uint16_t first = copy_.rs232_last_pos[s];  // packed fields: no references
        copy_.rs232_last_pos[s] = copy_.rs232_first_pos[s];
        copy_.rs232_first_pos[s] = first;
    }
    // The default result carries kNone and a null message, so the dialog may close.
    return {};
}
