/*
 * Turns one row of a PARAM_KV record into the grid's cell texts and read-only marks. RowCells
 * reads the row's gage type and measurement format, then fills each column in turn, making a cell
 * read-only when the gage fixes the row or the value cannot apply. Helpers render the RS-232
 * settings, the read-switch column and the row label. The sample column is filled last because it
 * is built from the ID and label texts already placed in cells.
 */
#include "grid/grid_cells.h"

#include <cstdio>
#include <string_view>

#include "grid/sample_output.h"
#include "setup/channel_id.h"
#include "setup/code_tables.h"
#include "setup/control_notation.h"
#include "setup/cp1252.h"
#include "setup/param_ops.h"
#include "setup/text_field.h"

namespace {

// The grid names ten baud codes (300 to 57.6K); code 10 is not offered for a gage.
constexpr int kGridBaudCodes = 10;
// Both cut lengths count the whole cell text, name included.
constexpr std::size_t kCustomTextShown = 15;
constexpr std::size_t kCommandTextShown = 21;
constexpr const char* kCutMark = "...";
constexpr const char* kExpansionSuffix = "  (Exp Port)";

// Formats one integer into a 32-byte buffer.
std::string Printf(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool SerialGage(int gage) {
    return gage == kGageRs232 || gage == kGageRs232Opto || gage == kGageChain;
}

bool FixedRow(int gage) {
    return gage == kGageChain || gage == kGageDisabled;
}

std::string Rs232Text(const PARAM_KV& record, int slot) {
    const int baud = record.rs232_baud_code[slot];
    const int comm = record.rs232_comm_code[slot];
    // Baud codes from 10 upwards show the unknown text; comm codes past the table show "?-?-?".
    const char* baud_text = baud < kGridBaudCodes ? kBaudTable[baud].text : kUnknownText;
    const char* comm_text = comm < kCommCodeCount ? kCommTable[comm].text : "?-?-?";
    return std::string(baud_text) + " @ " + comm_text;
}

std::string CutText(std::string_view text, std::size_t shown) {
    // "Cmd to Host: " takes 13 of the 21 characters, so only 8 command characters show before
    // "...".
    return text.size() > shown ? std::string(text.substr(0, shown)) + kCutMark : std::string(text);
}

// A custom sequence or host command is shown after its name, the whole text cut with "..."
// beyond 15 or 21 characters: "Custom: ABCDEFG...".
std::string ReadSwitchCell(const PARAM_KV& record, int row) {
    const int i = row - 1;
    const std::string_view text = FieldText(record.read_switch_text[i]);
    switch (record.read_switch[i]) {
        case kReadCustom:
            return text.empty()
                       ? "Custom"
                       : Cp1252ToUtf8(CutText("Custom: " + std::string(text), kCustomTextShown));
        case kReadCmdToHost:
            return text.empty()
                       ? "Cmd to Host"
                       : CutText("Cmd to Host: " + EncodeControlText(text), kCommandTextShown);
        default:
            return ReadSwitchText(record.read_switch[i]);
    }
}

}  // namespace

std::string RowLabel(const PARAM_KV& record, int row, int model) {
    const int channel = ChannelNumber(record, row, model);
    std::string label;
    // While letters are offered the label is the ID letter, two spaces and the two-digit channel
    // in parentheses; otherwise it is the plain number.
    if (LettersOffered(record)) {
        label = std::string(1, IdLetterOfChannel(channel)) + "  (" + TwoDigitChannel(channel) + ")";
    } else {
        label = Printf("%d", channel);
    }
    if (row == kExpansionRow) {
        label += kExpansionSuffix;
    }
    return label;
}

GridRowCells RowCells(const PARAM_KV& record, int row, int model) {
    const int i = row - 1;
    const int gage = record.gage_type[i];
    const bool fixed = FixedRow(gage);
    // The ID and label cells become read-only for formats past Right and for fixed rows.
    const bool id_unused = record.meas_format[i] > kFormatRight || fixed;
    // A negative slot means the row has no RS-232 settings; the check below then leaves the column
    // empty.
    const int slot = SlotOfRow(row);

    GridRowCells cells;
    auto set = [&cells](int column, std::string text, bool read_only) {
        cells.text[column] = std::move(text);
        cells.read_only[column] = read_only;
    };
    set(kColChannel, RowLabel(record, row, model), true);
    set(kColGageType, GageTypeText(gage), false);
    // The RS-232 cell is editable only for the plain RS-232 gage; the opto and chain gages show it
    // read-only.
    if (SerialGage(gage) && slot >= 0) {
        set(kColRs232, Rs232Text(record, slot), gage != kGageRs232);
    } else {
        set(kColRs232, "", true);
    }
    set(kColMeasFormat, MeasFormatText(record.meas_format[i]), fixed);
    set(kColChanId, ChanIdText(record, row, model), id_unused);
    set(kColChanLabel, Cp1252ToUtf8(FieldText(record.chan_label[i])), id_unused);
    set(kColEopChar, EopCodeText(record.eop_code[i]), fixed);
    set(kColOutputOrder, OutputOrderText(record.output_order[i]),
        fixed || record.output_order[i] == kOrderNone);
    // The expansion row has no read switch, so its cell stays empty and read-only.
    if (row == kExpansionRow) {
        set(kColReadSwitch, "", true);
    } else {
        set(kColReadSwitch, ReadSwitchCell(record, row), false);
    }
    set(kColSample,
        FormatSampleOutput(record, row, model, cells.text[kColChanId], cells.text[kColChanLabel]),
        true);
    return cells;
}
