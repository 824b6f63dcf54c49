/*
 * Unit tests for the grid's key and mouse logic, without any widgets. ApplyGridKey turns a typed
 * character in a given row and column into record changes. ApplyDeleteKey clears a cell's field,
 * StoreLabel writes label text, and DoubleClickNotice picks a dialog. Most cases start from a
 * fresh DefaultRecord and apply one key. They then check either the changed field or, for a
 * refused key, that the whole record is unchanged byte for byte. Display checks go through
 * Refreshed, which applies the consistency rules and builds the row cells. A result's notice tells
 * the caller which dialog to open for which row.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "grid/grid_cells.h"
#include "grid/grid_keys.h"
#include "grid/grid_layout.h"
#include "grid_test_records.h"
#include "setup/code_tables.h"

namespace {

// Both the expected result of a refused key and what FieldOfColumn returns for a column with no
// single field.
constexpr int kRefused = -1;

// One model and row, with the gage type each of the keys M, D, O, R and C should give. In the
// table, KV4 rows 1-4 take only M and D; KV8 rows 5 and 6 also take O and R; row 9 refuses M and
// is the only row that takes C.
struct GageKeyCase {
    int model;
    int row;
    int m, d, o, r, c;  // the gage type each key gives, or kRefused
};

// clang-format off
const GageKeyCase kGageKeyCases[] = {
    {kModelKv4, 1, 0, 7, kRefused, kRefused, kRefused},
    {kModelKv4, 4, 0, 7, kRefused, kRefused, kRefused},
    {kModelKv4, 9, kRefused, 7, 5, 4, 6},
    {kModelKv8, 1, 0, 7, kRefused, kRefused, kRefused},
    {kModelKv8, 4, 0, 7, kRefused, kRefused, kRefused},
    {kModelKv8, 5, 0, 7, 5, 4, kRefused},
    {kModelKv8, 6, 0, 7, 5, 4, kRefused},
    {kModelKv8, 7, 0, 7, kRefused, kRefused, kRefused},
    {kModelKv8, 8, 0, 7, kRefused, kRefused, kRefused},
    {kModelKv8, 9, kRefused, 7, 5, 4, 6},
};
// clang-format on

TEST(ApplyGridKey, GageTypeKeysFollowModelAndRow) {
    // Each key gets a fresh record, so one key's effect never feeds into the next.
    for (const GageKeyCase& c : kGageKeyCases) {
        // X is never a gage key, so it is refused on every row.
        const std::pair<char, int> keys[] = {{'M', c.m}, {'D', c.d}, {'O', c.o},
                                             {'R', c.r}, {'C', c.c}, {'X', kRefused}};
        for (const auto& [key, gage] : keys) {
            PARAM_KV record = DefaultRecord(c.model);
            // A type set by none of the keys, so each accepted key visibly changes the field.
            record.gage_type[c.row - 1] = 3;  // a type no key gives
            const PARAM_KV before = record;
            const GridKeyResult result = ApplyGridKey(record, c.model, c.row, kColGageType, key);
            const std::string where = "model " + std::to_string(c.model) + " row " +
                                      std::to_string(c.row) + " key " + key;
            EXPECT_EQ(result.handled, gage != kRefused) << where;
            EXPECT_EQ(result.notice.kind, GridNoticeKind::kNone) << where;
            if (gage == kRefused) {
                // The copy and the record share every byte, padding included, so any write shows
                // up in memcmp.
                EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << where;
            } else {
                EXPECT_EQ(record.gage_type[c.row - 1], gage) << where;
            }
        }
    }
}

// Refreshing applies the consistency rules, which may change the record, before the text of one
// column is read.
std::string CellText(PARAM_KV& record, int model, int row, int column) {
    return Refreshed(record, row, model).text[column];
}

// O applies a fixed preset that cannot be edited, and R shows 9600 @ N-8-1 and can be edited. Row
// 5 uses index 1 of the RS-232 arrays, row 6 uses index 2 and row 9 uses index 0.
TEST(ApplyGridKey, GageTypeKeysApplyThePresets) {
    PARAM_KV record = DefaultRecord(kModelKv8);
    ASSERT_TRUE(ApplyGridKey(record, kModelKv8, 5, kColGageType, 'O').handled);
    GridRowCells cells = Refreshed(record, 5, kModelKv8);
    EXPECT_EQ(cells.text[kColGageType], "RS-232 Opto");
    EXPECT_EQ(cells.text[kColRs232], "4800 @ E-7-2");
    EXPECT_TRUE(cells.read_only[kColRs232]);

    ASSERT_TRUE(ApplyGridKey(record, kModelKv8, 5, kColGageType, 'R').handled);
    cells = Refreshed(record, 5, kModelKv8);
    EXPECT_EQ(cells.text[kColRs232], "9600 @ N-8-1");
    EXPECT_FALSE(cells.read_only[kColRs232]);
    // A second R on a row that is already RS-232 keeps the baud chosen in between, so 19.2K is
    // shown.
    record.rs232_baud_code[1] = 7;  // as the RS-232 dialog may set it
    ASSERT_TRUE(ApplyGridKey(record, kModelKv8, 5, kColGageType, 'R').handled);
    EXPECT_EQ(CellText(record, kModelKv8, 5, kColRs232), "19.2K @ N-8-1");

    // Opto again on an Opto row puts the preset back.
    ASSERT_TRUE(ApplyGridKey(record, kModelKv8, 6, kColGageType, 'O').handled);
    // O on a row that is already Opto restores the preset after the comm code was changed.
    record.rs232_comm_code[2] = 0;
    ASSERT_TRUE(ApplyGridKey(record, kModelKv8, 6, kColGageType, 'O').handled);
    EXPECT_EQ(CellText(record, kModelKv8, 6, kColRs232), "4800 @ E-7-2");
}

// Chain on row 9 ignores the stored baud and shows 9600 @ N-8-1. It forces the Left format, blanks
// the end-of-packet character, zeroes the parse flags and makes every column from RS-232 through
// output order read-only.
TEST(ApplyGridKey, ChainOnTheExpansionPort) {
    PARAM_KV record = DefaultRecord(kModelKv8);
    record.rs232_baud_code[0] = 2;
    record.meas_format[8] = kFormatRight;
    ASSERT_TRUE(ApplyGridKey(record, kModelKv8, 9, kColGageType, 'C').handled);
    GridRowCells cells = Refreshed(record, 9, kModelKv8);
    EXPECT_EQ(cells.text[kColGageType], "Chain");
    EXPECT_EQ(cells.text[kColRs232], "9600 @ N-8-1");
    EXPECT_EQ(cells.text[kColMeasFormat], "Left");
    EXPECT_EQ(cells.text[kColEopChar], "");
    EXPECT_EQ(record.rs232_parse_flags[0], 0);
    for (int column = kColRs232; column <= kColOutputOrder; ++column) {
        EXPECT_TRUE(cells.read_only[column]) << column;
    }
    // Leaving Chain for Disabled brings back CR as the end-of-packet character.
    ASSERT_TRUE(ApplyGridKey(record, kModelKv8, 9, kColGageType, 'D').handled);
    cells = Refreshed(record, 9, kModelKv8);
    EXPECT_EQ(cells.text[kColGageType], "Disabled");
    EXPECT_EQ(cells.text[kColEopChar], "CR");

    // Leaving Chain keeps an end-of-packet character that was chosen meanwhile.
    ApplyGridKey(record, kModelKv8, 9, kColGageType, 'C');
    record.eop_code[8] = 3;
    ApplyGridKey(record, kModelKv8, 9, kColGageType, 'R');
    EXPECT_EQ(record.eop_code[8], 3);
    // Choosing RS-232 after Chain sets the parse flags to their RS-232 default of 24, while
    // keeping end-of-packet code 3.
    EXPECT_EQ(record.rs232_parse_flags[0], 24);  // RS-232 defaults after Chain
}

// One key in one column, with the start channel the record is built with, since some keys depend
// on it.
struct ValueKeyCase {
    const char* name;
    int model;
    int start_channel;
    int row;
    int column;
    char key;
    int expected;  // the field's value afterwards, or kRefused
};

// Reads the field that a column's keys change, with the 1-based row turned into an array index;
// columns without a single field give kRefused, so their cases can only expect a refusal.
int FieldOfColumn(const PARAM_KV& record, int row, int column) {
    const int i = row - 1;
    switch (column) {
        case kColMeasFormat:
            return record.meas_format[i];
        case kColChanId:
            return record.chan_id_kind[i];
        case kColEopChar:
            return record.eop_code[i];
        case kColOutputOrder:
            return record.output_order[i];
        case kColReadSwitch:
            return record.read_switch[i];
        default:
            return kRefused;
    }
}

// clang-format off
const ValueKeyCase kValueKeyCases[] = {
    {"format_g",           kModelKv8, 1,  1, kColMeasFormat, 'G', 3},
    {"format_l",           kModelKv8, 1,  1, kColMeasFormat, 'L', 0},
    {"format_r",           kModelKv8, 1,  1, kColMeasFormat, 'R', 1},
    {"format_x",           kModelKv8, 1,  1, kColMeasFormat, 'X', 2},
    {"format_m_ch8",       kModelKv8, 1,  8, kColMeasFormat, 'M', 4},
    {"format_m_ch9",       kModelKv8, 1,  9, kColMeasFormat, 'M', kRefused},
    {"format_m_kv4_row9",  kModelKv4, 1,  9, kColMeasFormat, 'M', 4},
    {"format_m_ch10",      kModelKv8, 10, 1, kColMeasFormat, 'M', kRefused},
    {"format_other",       kModelKv8, 1,  1, kColMeasFormat, 'Q', kRefused},
    {"id_letter",          kModelKv8, 18, 1, kColChanId,     'L', 2},
    {"id_letter_start_19", kModelKv8, 19, 1, kColChanId,     'L', kRefused},
    {"id_number",          kModelKv8, 19, 1, kColChanId,     'N', 1},
    {"eop_c",              kModelKv8, 1,  1, kColEopChar,    'C', 1},
    {"eop_l",              kModelKv8, 1,  1, kColEopChar,    'L', 2},
    {"eop_t",              kModelKv8, 1,  1, kColEopChar,    'T', 3},
    {"eop_other",          kModelKv8, 1,  1, kColEopChar,    'D', kRefused},
    {"order_1",            kModelKv8, 1,  1, kColOutputOrder, '1', 1},
    {"order_2",            kModelKv8, 1,  1, kColOutputOrder, '2', 2},
    {"order_3",            kModelKv8, 1,  1, kColOutputOrder, '3', 3},
    {"order_4",            kModelKv8, 1,  1, kColOutputOrder, '4', 4},
    {"order_m",            kModelKv8, 1,  1, kColOutputOrder, 'M', 0},
    {"order_c",            kModelKv8, 1,  1, kColOutputOrder, 'C', 6},
    {"order_5",            kModelKv8, 1,  1, kColOutputOrder, '5', kRefused},
    {"read_1",             kModelKv8, 1,  2, kColReadSwitch, '1', 0},
    {"read_2",             kModelKv8, 1,  2, kColReadSwitch, '2', 1},
    {"read_3",             kModelKv8, 1,  2, kColReadSwitch, '3', 2},
    {"read_4",             kModelKv8, 1,  2, kColReadSwitch, '4', 3},
    {"read_c",             kModelKv8, 1,  2, kColReadSwitch, 'C', 4},
    {"read_h_row2",        kModelKv8, 1,  2, kColReadSwitch, 'H', kRefused},
    {"read_h_row1",        kModelKv8, 1,  1, kColReadSwitch, 'H', 5},
    {"read_row9",          kModelKv8, 1,  9, kColReadSwitch, '1', kRefused},
    {"rs232_no_keys",      kModelKv8, 1,  9, kColRs232,      'R', kRefused},
    {"label_no_keys",      kModelKv8, 1,  1, kColChanLabel,  'L', kRefused},
    {"sample_no_keys",     kModelKv8, 1,  1, kColSample,     'L', kRefused},
};
// clang-format on

TEST(ApplyGridKey, ValueKeysByColumn) {
    // In the table, M as a format is refused on KV8 row 9 and when the start channel is 10, but
    // allowed on KV4 row 9. A letter ID works with start channel 18 but not 19. H as a read key
    // works only on row 1, and KV8 row 9 takes no read keys.
    for (const ValueKeyCase& c : kValueKeyCases) {
        PARAM_KV record = DefaultRecord(c.model, c.start_channel);
        // Every case starts from the same read mode, so an accepted read key is measured against a
        // known value.
        record.read_switch[c.row - 1] = kReadContOnAll;
        const PARAM_KV before = record;
        const GridKeyResult result = ApplyGridKey(record, c.model, c.row, c.column, c.key);
        EXPECT_EQ(result.handled, c.expected != kRefused) << c.name;
        if (c.expected == kRefused) {
            EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << c.name;
        } else {
            EXPECT_EQ(FieldOfColumn(record, c.row, c.column), c.expected) << c.name;
        }
    }
}

// Order 3 on a Left-format row fills an empty label with the default "Label", and the sample then
// shows the label before the value.
TEST(ApplyGridKey, OutputOrderFillsTheIdOrLabelItNames) {
    PARAM_KV record = DefaultRecord(kModelKv8);
    record.meas_format[0] = kFormatLeft;
    EXPECT_EQ(ApplyGridKey(record, kModelKv8, 1, kColOutputOrder, '3').notice.kind,
              GridNoticeKind::kNone);
    EXPECT_EQ(FieldText(record.chan_label[0]), "Label");
    EXPECT_EQ(CellText(record, kModelKv8, 1, kColSample), "\"Label,3.5795\"");

    // A label that is already set is kept when order 4 asks for one.
    SetFieldText(record.chan_label[1], "Mine");
    ApplyGridKey(record, kModelKv8, 2, kColOutputOrder, '4');
    EXPECT_EQ(FieldText(record.chan_label[1]), "Mine");

    // Orders 1 and 2 use the ID: an empty ID becomes a number, and an existing letter ID is kept.
    ApplyGridKey(record, kModelKv8, 3, kColOutputOrder, '2');
    EXPECT_EQ(record.chan_id_kind[2], kChanIdNumber);
    record.chan_id_kind[3] = kChanIdLetter;
    ApplyGridKey(record, kModelKv8, 4, kColOutputOrder, '1');
    EXPECT_EQ(record.chan_id_kind[3], kChanIdLetter);

    // Custom opens its dialog each time C is pressed.
    for (int press = 0; press < 2; ++press) {
        const GridKeyResult result = ApplyGridKey(record, kModelKv8, 5, kColOutputOrder, 'C');
        EXPECT_EQ(result.notice.kind, GridNoticeKind::kCustomOrder);
        EXPECT_EQ(result.notice.row, 5);
    }
}

// H on row 1 switches to Cmd to Host. It clears the sequence text, sets the record-wide flag and
// asks for the Cmd to Host dialog.
TEST(ApplyGridKey, ReadSwitchTextAndCmdToHostFlag) {
    PARAM_KV record = DefaultRecord(kModelKv8);
    SetFieldText(record.read_switch_text[0], "ABp");
    GridKeyResult result = ApplyGridKey(record, kModelKv8, 1, kColReadSwitch, 'H');
    EXPECT_EQ(result.notice.kind, GridNoticeKind::kCmdToHost);
    EXPECT_EQ(result.notice.row, 1);
    EXPECT_EQ(record.read_switch[0], kReadCmdToHost);
    EXPECT_EQ(FieldText(record.read_switch_text[0]), "");
    EXPECT_EQ(record.cmd_to_host_flag, 1);
    EXPECT_EQ(CellText(record, kModelKv8, 1, kColReadSwitch), "Cmd to Host");

    SetFieldText(record.read_switch_text[0], "\x1bP");
    ApplyGridKey(record, kModelKv8, 1, kColReadSwitch, 'H');  // already 5: text kept
    EXPECT_EQ(FieldText(record.read_switch_text[0]), "\x1bP");

    // Switching to Custom clears both the text and the flag, but pressing C again on a Custom row
    // keeps the text.
    result = ApplyGridKey(record, kModelKv8, 1, kColReadSwitch, 'C');
    EXPECT_EQ(result.notice.kind, GridNoticeKind::kCustomRead);
    EXPECT_EQ(FieldText(record.read_switch_text[0]), "");
    EXPECT_EQ(record.cmd_to_host_flag, 0);
    SetFieldText(record.read_switch_text[0], "AB");
    ApplyGridKey(record, kModelKv8, 1, kColReadSwitch, 'C');  // already 4: text kept
    EXPECT_EQ(FieldText(record.read_switch_text[0]), "AB");

    // Any other read key on row 1 also clears the flag.
    record.cmd_to_host_flag = 1;
    ApplyGridKey(record, kModelKv8, 1, kColReadSwitch, '2');
    EXPECT_EQ(record.cmd_to_host_flag, 0);
    EXPECT_EQ(record.read_switch[0], kReadCont);

    // Rows 2-8 keep their earlier sequence, and never touch the flag.
    record.cmd_to_host_flag = 1;
    record.read_switch[3] = kReadSingle;
    SetFieldText(record.read_switch_text[3], "DCBA");
    result = ApplyGridKey(record, kModelKv8, 4, kColReadSwitch, 'C');
    EXPECT_EQ(result.notice.kind, GridNoticeKind::kCustomRead);
    EXPECT_EQ(result.notice.row, 4);
    EXPECT_EQ(FieldText(record.read_switch_text[3]), "DCBA");
    EXPECT_EQ(record.cmd_to_host_flag, 1);
    EXPECT_EQ(ApplyGridKey(record, kModelKv8, 4, kColReadSwitch, '1').notice.kind,
              GridNoticeKind::kNone);
}

// A delete on row 3: the row's output order and custom fields decide whether the ID or label is
// still in use, read_only marks a locked cell, and cleared is the expected result.
struct DeleteCase {
    const char* name;
    int column;
    int order;
    int fields[3];
    bool read_only;
    bool cleared;
};

// clang-format off
const DeleteCase kDeleteCases[] = {
    {"id_meas_only",       kColChanId,    0, {1, 0, 0}, false, true},
    {"id_used_by_1",       kColChanId,    1, {1, 0, 0}, false, false},
    {"id_used_by_2",       kColChanId,    2, {1, 0, 0}, false, false},
    {"id_used_by_custom",  kColChanId,    6, {1, 0, 2}, false, false},
    {"id_custom_unused",   kColChanId,    6, {1, 3, 0}, false, true},
    {"id_order_3",         kColChanId,    3, {1, 0, 0}, false, true},
    {"label_meas_only",    kColChanLabel, 0, {1, 0, 0}, false, true},
    {"label_used_by_3",    kColChanLabel, 3, {1, 0, 0}, false, false},
    {"label_used_by_4",    kColChanLabel, 4, {1, 0, 0}, false, false},
    {"label_used_custom",  kColChanLabel, 6, {3, 1, 0}, false, false},
    {"label_custom_unused",kColChanLabel, 6, {2, 1, 0}, false, true},
    {"label_read_only",    kColChanLabel, 0, {1, 0, 0}, true,  false},
    {"eop",                kColEopChar,   0, {1, 0, 0}, false, true},
    {"eop_read_only",      kColEopChar,   0, {1, 0, 0}, true,  false},
    {"gage_type",          kColGageType,  0, {1, 0, 0}, false, false},
    {"format",             kColMeasFormat,0, {1, 0, 0}, false, false},
    {"order",              kColOutputOrder,0,{1, 0, 0}, false, false},
    {"read_switch",        kColReadSwitch,0, {1, 0, 0}, false, false},
};
// clang-format on

TEST(ApplyDeleteKey, ClearsOnlyWhatNothingStillUses) {
    for (const DeleteCase& c : kDeleteCases) {
        PARAM_KV record = DefaultRecord(kModelKv8);
        record.output_order[2] = static_cast<uint8_t>(c.order);
        for (int k = 0; k < 3; ++k) {
            record.custom_fields[2][k] = static_cast<uint8_t>(c.fields[k]);
        }
        // Every deletable field of row 3 is given a non-empty value, so a clear can be seen.
        record.chan_id_kind[2] = kChanIdNumber;
        // The label is filled across its whole size, so the check proves every byte is zeroed, not
        // just the first.
        std::memset(record.chan_label[2], 'L', kShortTextSize);
        record.eop_code[2] = 2;
        const PARAM_KV before = record;
        EXPECT_EQ(ApplyDeleteKey(record, 3, c.column, c.read_only), c.cleared) << c.name;
        if (!c.cleared) {
            EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << c.name;
        } else if (c.column == kColChanId) {
            EXPECT_EQ(record.chan_id_kind[2], kChanIdNone);
        } else if (c.column == kColChanLabel) {
            for (int b = 0; b < kShortTextSize; ++b) {
                EXPECT_EQ(record.chan_label[2][b], 0) << "all 11 bytes";
            }
        } else {
            EXPECT_EQ(record.eop_code[2], 0);
        }
    }
}

// A label is cut to 10 bytes with a zero in byte 10. A shorter label zero-fills the rest, wiping
// the letters left by the longer one.
TEST(LabelEditing, OnlyTheWritableLabelCellOpensAndKeepsTenBytes) {
    EXPECT_TRUE(LabelEditAllowed(kColChanLabel, false));
    EXPECT_FALSE(LabelEditAllowed(kColChanLabel, true));
    EXPECT_FALSE(LabelEditAllowed(kColChanId, false));
    PARAM_KV record = DefaultRecord(kModelKv8);
    std::memset(record.chan_label[0], 'z', kShortTextSize);
    StoreLabel(record, 1, "ABCDEFGHIJK");
    EXPECT_EQ(FieldText(record.chan_label[0]), "ABCDEFGHIJ");
    EXPECT_EQ(record.chan_label[0][10], 0);
    StoreLabel(record, 1, "ab");
    EXPECT_EQ(record.chan_label[0][2], 0);
    EXPECT_EQ(record.chan_label[0][9], 0);
}

// On the RS-232 column only non-Opto rows ask for setup, and the notice carries the gage type so
// the dialog can tell RS-232 from Chain. Order and read switch cells ask only when they are
// Custom, or Cmd to Host for the read switch.
TEST(DoubleClickNotice, AsksForTheDialogOfTheCell) {
    PARAM_KV record = DefaultRecord(kModelKv8);
    GridNotice notice = DoubleClickNotice(record, 9, kColRs232);
    EXPECT_EQ(notice.kind, GridNoticeKind::kRs232Setup);
    EXPECT_EQ(notice.row, 9);
    EXPECT_EQ(notice.value, kGageRs232);
    record.gage_type[8] = kGageChain;
    EXPECT_EQ(DoubleClickNotice(record, 9, kColRs232).value, kGageChain);
    record.gage_type[4] = kGageRs232Opto;
    EXPECT_EQ(DoubleClickNotice(record, 5, kColRs232).kind, GridNoticeKind::kNone);
    EXPECT_EQ(DoubleClickNotice(record, 1, kColRs232).kind, GridNoticeKind::kNone);

    EXPECT_EQ(DoubleClickNotice(record, 2, kColOutputOrder).kind, GridNoticeKind::kNone);
    record.output_order[1] = kOrderCustom;
    EXPECT_EQ(DoubleClickNotice(record, 2, kColOutputOrder).kind, GridNoticeKind::kCustomOrder);

    EXPECT_EQ(DoubleClickNotice(record, 3, kColReadSwitch).kind, GridNoticeKind::kNone);
    record.read_switch[2] = kReadCustom;
    EXPECT_EQ(DoubleClickNotice(record, 3, kColReadSwitch).kind, GridNoticeKind::kCustomRead);
    record.read_switch[2] = kReadCmdToHost;
    EXPECT_EQ(DoubleClickNotice(record, 3, kColReadSwitch).kind, GridNoticeKind::kCmdToHost);
    EXPECT_EQ(DoubleClickNotice(record, 3, kColMeasFormat).kind, GridNoticeKind::kNone);
}

}  // namespace
