/*
 * Turns a key, Del or double-click on a grid cell into a change of the channel record or a request
 * for a dialog. ApplyGridKey picks a key table by column; each table maps a letter or digit to a
 * stored code, or to kNoValue where the row or model does not offer that key. A key that is taken
 * writes the record byte, may apply presets or fill fields the new value needs, and returns a
 * notice for the view to post. Rows are 1-9 while the record's arrays are indexed row - 1.
 */
#include "grid/grid_keys.h"

#include "grid/grid_layout.h"
#include "setup/code_tables.h"
#include "setup/param_ops.h"
#include "setup/text_field.h"

namespace {

// Marks a key that is not offered; SetByte and SetGageType refuse it, so the record stays as it
// was.
constexpr int kNoValue = -1;
constexpr const char* kDefaultLabel = "Label";
// The MIG format is offered only while the row's channel number is at most this.
constexpr int kMigLastChannel = 8;
// CustomOrderUses checks only this many leading entries of a row's custom_fields.
constexpr int kCustomFieldsUsed = 3;

// Gage type keys offered by model and row; kNoValue where the key is not offered.
struct GageKeys {
    // One gage code for each of the keys M, D, O, R and C, in that order.
    int m, d, o, r, c;
};
// Mitutoyo rows offer M and D, serial rows add O and R, and the expansion port offers D, O, R and
// C but never M.
constexpr GageKeys kMitutoyoRow = {kGageMitutoyo, kGageDisabled, kNoValue, kNoValue, kNoValue};
constexpr GageKeys kSerialRow = {kGageMitutoyo, kGageDisabled, kGageRs232Opto, kGageRs232,
                                 kNoValue};
constexpr GageKeys kExpansionPort = {kNoValue, kGageDisabled, kGageRs232Opto, kGageRs232,
                                     kGageChain};
constexpr GageKeys kNoKeys = {kNoValue, kNoValue, kNoValue, kNoValue, kNoValue};

// Checked in order: row 9 first, then rows 1-4, then rows 5-8. Example: Kv8 row 5 gets kSerialRow
// and row 7 gets kMitutoyoRow; Kv4 row 6 gets kNoKeys, so every key is refused there.
GageKeys GageKeysOf(int model, int row) {
    if (row == kExpansionRow) {
        return kExpansionPort;
    }
    if (row <= 4) {
        return kMitutoyoRow;
    }
    if (model == kModelKv4) {
        return kNoKeys;  // rows 5-8 are hidden on the Kv4
    }
    return row == 5 || row == 6 ? kSerialRow : kMitutoyoRow;
}

int GageOfKey(int model, int row, char key) {
    const GageKeys keys = GageKeysOf(model, row);
    switch (key) {
        case 'M':
            return keys.m;
        case 'D':
            return keys.d;
        case 'O':
            return keys.o;
        case 'R':
            return keys.r;
        case 'C':
            return keys.c;
        default:
            return kNoValue;
    }
}

// The old gage is read before it is overwritten, so the preset choices below can compare old and
// new. Opto and Chain apply their presets on each press, while R applies its preset only when the
// row was not already RS-232, which keeps settings already made for it.
bool SetGageType(PARAM_KV& record, int model, int row, char key) {
    const int gage = GageOfKey(model, row, key);
    if (gage == kNoValue) {
        return false;
    }
    const int i = row - 1;
    const int old = record.gage_type[i];
    const int slot = SlotOfRow(row);
    record.gage_type[i] = static_cast<uint8_t>(gage);
    // Leaving Chain on the expansion port: a chained interface needed no end-of-packet char.
    if (row == kExpansionRow && gage != kGageChain && old == kGageChain &&
        record.eop_code[i] == 0) {
        record.eop_code[i] = 1;
    }
    if (gage == kGageRs232Opto) {
        ApplyOptoPreset(record, slot);
    } else if (gage == kGageChain) {
        ApplyChainPreset(record, row);
    } else if (gage == kGageRs232 && old != kGageRs232) {
        ApplyRs232Preset(record, slot);
    }
    return true;
}

// 'M' depends on the channel number that ChannelNumber works out for the row and model; a row
// whose channel number is 9 or more refuses it.
int MeasFormatOfKey(const PARAM_KV& record, int model, int row, char key) {
    switch (key) {
        case 'G':
            return kFormatSmPrint;
        case 'L':
            return kFormatLeft;
        case 'R':
            return kFormatRight;
        case 'X':
            return kFormatMux10;
        case 'M':
            return ChannelNumber(record, row, model) <= kMigLastChannel ? kFormatMig : kNoValue;
        default:
            return kNoValue;
    }
}

// 'L' is refused while LettersOffered says the record cannot use letter IDs.
int ChanIdOfKey(const PARAM_KV& record, char key) {
    switch (key) {
        case 'L':
            return LettersOffered(record) ? kChanIdLetter : kNoValue;
        case 'N':
            return kChanIdNumber;
        default:
            return kNoValue;
    }
}

// Keys give codes 1-3; code 0 (no char) is reached only through Del in ApplyDeleteKey.
int EopOfKey(char key) {
    switch (key) {
        case 'C':
            return 1;
        case 'L':
            return 2;
        case 'T':
            return 3;
        default:
            return kNoValue;
    }
}

int OrderOfKey(char key) {
    switch (key) {
        case '1':
            return kOrderIdMeas;
        case '2':
            return kOrderMeasId;
        case '3':
            return kOrderLabelMeas;
        case '4':
            return kOrderMeasLabel;
        case 'C':
            return kOrderCustom;
        case 'M':
            return kOrderMeas;
        default:
            return kNoValue;
    }
}

// An order that names the ID or the label gets one to show.
void FillOrderFields(PARAM_KV& record, int row) {
    // Runs after a new order has been stored. Example: pressing '3' on a row with an empty label
    // writes "Label"; pressing '1' on a row with no ID sets a numeric ID.
    const int i = row - 1;
    const int order = record.output_order[i];
    if ((order == kOrderIdMeas || order == kOrderMeasId) && record.chan_id_kind[i] == kChanIdNone) {
        record.chan_id_kind[i] = kChanIdNumber;
    }
    if ((order == kOrderLabelMeas || order == kOrderMeasLabel) &&
        FieldText(record.chan_label[i]).empty()) {
        SetFieldText(record.chan_label[i], kDefaultLabel);
    }
}

// 'H' (command to host) is offered only on row 1.
int ReadSwitchOfKey(int row, char key) {
    switch (key) {
        case '1':
            return kReadSingle;
        case '2':
            return kReadCont;
        case '3':
            return kReadSingleOnAll;
        case '4':
            return kReadContOnAll;
        case 'C':
            return kReadCustom;
        case 'H':
            return row == 1 ? kReadCmdToHost : kNoValue;
        default:
            return kNoValue;
    }
}

bool SetReadSwitch(PARAM_KV& record, int row, char key) {
    const int value = ReadSwitchOfKey(row, key);
    if (value == kNoValue) {
        return false;
    }
    const int i = row - 1;
    // Row 1 keeps either a read sequence or a host command in its text, never the other's.
    if (row == 1 && (value == kReadCustom || value == kReadCmdToHost) &&
        record.read_switch[i] != value) {
        ClearField(record.read_switch_text[i]);
    }
    if (row == 1) {
        // Any read-switch key taken on row 1 rewrites the flag, so choosing 1-4 or C clears it.
        record.cmd_to_host_flag = value == kReadCmdToHost ? 1 : 0;
    }
    record.read_switch[i] = static_cast<uint8_t>(value);
    return true;
}

// Shared by the columns whose key simply becomes the byte.
bool SetByte(uint8_t& field, int value) {
    if (value == kNoValue) {
        return false;
    }
    field = static_cast<uint8_t>(value);
    return true;
}

// Looked at on the record after the change, so a notice appears only when the new value is Custom
// or Cmd to Host.
GridNotice NoticeAfterKey(const PARAM_KV& record, int row, int column) {
    const int i = row - 1;
    if (column == kColOutputOrder && record.output_order[i] == kOrderCustom) {
        return {GridNoticeKind::kCustomOrder, row, 0};
    }
    if (column == kColReadSwitch && record.read_switch[i] == kReadCustom) {
        return {GridNoticeKind::kCustomRead, row, 0};
    }
    if (column == kColReadSwitch && record.read_switch[i] == kReadCmdToHost) {
        return {GridNoticeKind::kCmdToHost, row, 0};
    }
    return {};
}

bool CustomOrderUses(const PARAM_KV& record, int row, int field) {
    const int i = row - 1;
    if (record.output_order[i] != kOrderCustom) {
        return false;
    }
    for (int k = 0; k < kCustomFieldsUsed; ++k) {
        if (record.custom_fields[i][k] == field) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Columns without a case (RS-232, label, sample) take no key here. An untaken key returns handled
// false with a kNone notice, and the record is unchanged because every setter returns before
// writing on kNoValue.
GridKeyResult ApplyGridKey(PARAM_KV& record, int model, int row, int column, char key) {
    const int i = row - 1;
    bool taken = false;
    switch (column) {
        case kColGageType:
            taken = SetGageType(record, model, row, key);
            break;
        case kColMeasFormat:
            taken = SetByte(record.meas_format[i], MeasFormatOfKey(record, model, row, key));
            break;
        case kColChanId:
            taken = SetByte(record.chan_id_kind[i], ChanIdOfKey(record, key));
            break;
        case kColEopChar:
            taken = SetByte(record.eop_code[i], EopOfKey(key));
            break;
        case kColOutputOrder:
            taken = SetByte(record.output_order[i], OrderOfKey(key));
            if (taken) {
                FillOrderFields(record, row);
            }
            break;
        case kColReadSwitch:
            // Tested first, so the expansion row refuses every read-switch key before
            // SetReadSwitch can run.
            taken = row != kExpansionRow && SetReadSwitch(record, row, key);
            break;
        default:
            break;
    }
    if (!taken) {
        return {};
    }
    return {true, NoticeAfterKey(record, row, column)};
}

// ID and label are refused while the output order (1-4 or a custom order listing them) still
// prints them; the EOP char can always be cleared; any other column refuses Del.
bool ApplyDeleteKey(PARAM_KV& record, int row, int column, bool read_only) {
    if (read_only) {
        return false;
    }
    const int i = row - 1;
    const int order = record.output_order[i];
    switch (column) {
        case kColChanId:
            if (order == kOrderIdMeas || order == kOrderMeasId ||
                CustomOrderUses(record, row, kFieldChanId)) {
                return false;
            }
            record.chan_id_kind[i] = kChanIdNone;
            return true;
        case kColChanLabel:
            if (order == kOrderLabelMeas || order == kOrderMeasLabel ||
                CustomOrderUses(record, row, kFieldLabel)) {
                return false;
            }
            ClearField(record.chan_label[i]);
            return true;
        case kColEopChar:
            record.eop_code[i] = 0;
            return true;
        default:
            return false;
    }
}

bool LabelEditAllowed(int column, bool read_only) {
    return column == kColChanLabel && !read_only;
}

void StoreLabel(PARAM_KV& record, int row, std::string_view label) {
    SetFieldText(record.chan_label[row - 1], label);
}

// Opto rows get no RS-232 notice, only R and Chain rows do; output-order and read-switch notices
// appear only for their Custom or Cmd to Host values.
GridNotice DoubleClickNotice(const PARAM_KV& record, int row, int column) {
    const int i = row - 1;
    switch (column) {
        case kColRs232: {
            const int gage = record.gage_type[i];
            if (gage == kGageRs232 || gage == kGageChain) {
                return {GridNoticeKind::kRs232Setup, row, gage};
            }
            return {};
        }
        case kColOutputOrder:
            return record.output_order[i] == kOrderCustom
                       ? GridNotice{GridNoticeKind::kCustomOrder, row, 0}
                       : GridNotice{};
        case kColReadSwitch:
            if (record.read_switch[i] == kReadCustom) {
                return {GridNoticeKind::kCustomRead, row, 0};
            }
            if (record.read_switch[i] == kReadCmdToHost) {
                return {GridNoticeKind::kCmdToHost, row, 0};
            }
            return {};
        default:
            return {};
    }
}
