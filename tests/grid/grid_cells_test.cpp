/*
 * Tests the functions behind the setup grid: the channel label of a row, the texts and read-only
 * marks of a row's cells, the column headers and row visibility. Refreshed takes the record by
 * reference and writes its consistency corrections back into it, so several tests check the record
 * after the call as well as the returned cells. Records come from DefaultRecord in the shared test
 * records, and the last test feeds random bytes to every row of both models.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "grid/grid_cells.h"
#include "grid/grid_layout.h"
#include "grid_test_records.h"
#include "setup/code_tables.h"

namespace {

struct LabelCase {
    int model;
    int start_channel;
    int row;
    const char* label;
};

// clang-format off
const LabelCase kLabelCases[] = {
    {kModelKv8, 1,   1, "A  (01)"},
    {kModelKv8, 1,   9, "I  (09)  (Exp Port)"},
    {kModelKv8, 10,  1, "J  (10)"},
    {kModelKv8, 18,  1, "R  (18)"},
    {kModelKv8, 18,  9, "Z  (26)  (Exp Port)"},
    {kModelKv8, 19,  1, "19"},
    {kModelKv8, 19,  8, "26"},
    {kModelKv8, 19,  9, "27  (Exp Port)"},
    {kModelKv8, 91,  9, "99  (Exp Port)"},
    {kModelKv4, 1,   4, "D  (04)"},
    {kModelKv4, 1,   9, "E  (05)  (Exp Port)"},
    {kModelKv4, 18,  9, "V  (22)  (Exp Port)"},
    // Start channels no program writes: still a printable label.
    {kModelKv8, 0,   1, "@  (00)"},
    {kModelKv8, 0,   2, "A  (01)"},
    {kModelKv8, 255, 9, "263  (Exp Port)"},
};
// clang-format on

TEST(RowLabel, FollowsTheStartChannelAndTheModel) {
    // Rows 1-8 show start + row - 1, and row 9 is the expansion port at start + 8 on the Kv8 and
    // start + 4 on the Kv4. Up to start 18 the channel shows as the letter 'A' + channel - 1 with
    // a two-digit number (start 0 gives '@'); from start 19 only the number, which is not held to
    // two digits (255 + 8 = 263).
    for (const LabelCase& c : kLabelCases) {
        const PARAM_KV record = DefaultRecord(c.model, c.start_channel);
        EXPECT_EQ(RowLabel(record, c.row, c.model), c.label)
            << "model " << c.model << " start " << c.start_channel << " row " << c.row;
    }
}

// Columns 1-9 of a row, texts and marks ('R' read-only, '.' writable).
struct RowExpectation {
    std::vector<std::string> texts;
    const char* marks;
};

// Cell columns run 1 to kGridColumns while the expected vectors start at 0, hence column - 1;
// column 0, the channel label, is not compared.
void ExpectRow(const GridRowCells& cells, const RowExpectation& expected, const char* name) {
    for (int column = 1; column <= kGridColumns; ++column) {
        EXPECT_EQ(cells.text[column], expected.texts[column - 1]) << name << " column " << column;
        EXPECT_EQ(cells.read_only[column], expected.marks[column - 1] == 'R')
            << name << " mark of column " << column;
    }
}

TEST(RowCells, ShowsTheDefaultRows) {
    PARAM_KV record = DefaultRecord(kModelKv8);
    // Row 1 has no serial gage, so its RS-232 column is blank and read-only; the sample column is
    // read-only in every row checked here.
    ExpectRow(Refreshed(record, 1, kModelKv8),
              {{"Mitutoyo", "", "Right", "", "", "CR", "Meas", "Single Read", "\"    3.5795\""},
               ".R......R"},
              "row 1");
    // Row 9 carries the RS-232 gage: its parameters are writable and its Read Switch is blank and
    // read-only.
    ExpectRow(Refreshed(record, 9, kModelKv8),
              {{"RS-232", "9600 @ N-8-1", "Right", "", "", "CR", "Meas", "", "\"    3.5795\""},
               ".......RR"},
              "row 9");
}

TEST(RowCells, MarksChainAndOptoRows) {
    PARAM_KV record = DefaultRecord(kModelKv8);
    record.gage_type[8] = kGageChain;
    // After ApplyChainPreset on row 9, every column but the gage type is read-only.
    ApplyChainPreset(record, 9);
    ExpectRow(
        Refreshed(record, 9, kModelKv8),
        {{"Chain", "9600 @ N-8-1", "Left", "", "", "", "Meas", "", "\"3.5795\""}, ".RRRRRRRR"},
        "chain on row 9");
    // A Chain row elsewhere (only from a file) keeps its Read Switch writable.
    record.gage_type[4] = kGageChain;
    ExpectRow(
        Refreshed(record, 5, kModelKv8),
        {{"Chain", "9600 @ N-8-1", "Right", "", "", "CR", "Meas", "Single Read", "\"    3.5795\""},
         ".RRRRRR.R"},
        "chain on row 5");
    // The opto preset for slot 2 shows 4800 @ E-7-2 on row 6, yet that row keeps its RS-232 column
    // read-only as on an ordinary row.
    record.gage_type[5] = kGageRs232Opto;
    ApplyOptoPreset(record, 2);
    ExpectRow(Refreshed(record, 6, kModelKv8),
              {{"RS-232 Opto", "4800 @ E-7-2", "Right", "", "", "CR", "Meas", "Single Read",
                "\"    3.5795\""},
               ".R......R"},
              "opto on row 6");
    // A disabled gage locks every column but the gage type and the Read Switch.
    record.gage_type[6] = kGageDisabled;
    ExpectRow(Refreshed(record, 7, kModelKv8),
              {{"Disabled", "", "Right", "", "", "CR", "Meas", "Single Read", "\"    3.5795\""},
               ".RRRRRR.R"},
              "disabled row 7");
}

TEST(RowCells, NamesCodesBeyondTheTables) {
    PARAM_KV record = DefaultRecord(kModelKv8);
    record.gage_type[0] = 8;
    record.meas_format[0] = 5;
    record.chan_id_kind[0] = 3;
    record.eop_code[0] = 4;
    record.output_order[0] = 7;
    record.read_switch[0] = 6;
    ExpectRow(Refreshed(record, 1, kModelKv8),
              {{"???", "", "???", "???", "", "???", "???", "???", "\"\""}, ".R.RR...R"},
              "unknown codes");

    // Baud codes 0 and 9 name the first and last entries (300 and 57.6K); baud 10 and comm 6 fall
    // outside their tables and show as question marks.
    record.rs232_baud_code[0] = 0;
    EXPECT_EQ(Refreshed(record, 9, kModelKv8).text[kColRs232], "300 @ N-8-1");
    record.rs232_baud_code[0] = 9;
    record.rs232_comm_code[0] = 5;
    EXPECT_EQ(Refreshed(record, 9, kModelKv8).text[kColRs232], "57.6K @ N-7-1");
    record.rs232_baud_code[0] = 10;
    record.rs232_comm_code[0] = 6;
    EXPECT_EQ(Refreshed(record, 9, kModelKv8).text[kColRs232], "??? @ ?-?-?");
}

TEST(RowCells, WritesTheConsistencyRulesBack) {
    // MIG stored on row 9 of a Kv8 (channel 9), as a file may hold it.
    PARAM_KV record = DefaultRecord(kModelKv8);
    // On the Kv8 the refresh replaces MIG with Right and, with it, the order by Meas, the ID by
    // none and the label by empty, both in the record and in the cells.
    record.meas_format[8] = kFormatMig;
    record.output_order[8] = kOrderMeasLabel;
    record.chan_id_kind[8] = kChanIdNumber;
    SetFieldText(record.chan_label[8], "Lbl");
    GridRowCells cells = Refreshed(record, 9, kModelKv8);
    EXPECT_EQ(record.meas_format[8], kFormatRight);
    EXPECT_EQ(record.output_order[8], kOrderMeas);
    EXPECT_EQ(record.chan_id_kind[8], kChanIdNone);
    EXPECT_EQ(FieldText(record.chan_label[8]), "");
    EXPECT_EQ(cells.text[kColMeasFormat], "Right");
    EXPECT_EQ(cells.text[kColOutputOrder], "Meas");

    // The same row on the Kv4 is channel 5, where MIG is kept.
    record.meas_format[8] = kFormatMig;
    // On the Kv4 the same row keeps MIG; its order column is blank and read-only, the ID column is
    // read-only, and the sample takes the MIG form with channel 5.
    cells = Refreshed(record, 9, kModelKv4);
    EXPECT_EQ(cells.text[kColMeasFormat], "MIG");
    EXPECT_EQ(cells.text[kColOutputOrder], "");
    EXPECT_TRUE(cells.read_only[kColOutputOrder]);
    EXPECT_TRUE(cells.read_only[kColChanId]);
    EXPECT_EQ(cells.text[kColSample], "\"5:+03.5795\"");

    // A letter ID becomes a number once letters are no longer offered.
    record = DefaultRecord(kModelKv8, 18);
    record.chan_id_kind[0] = kChanIdLetter;
    record.output_order[0] = kOrderIdMeas;
    EXPECT_EQ(Refreshed(record, 1, kModelKv8).text[kColChanId], "R");
    // Moving the start to 19 removes letters, so the refresh turns the stored letter ID into a
    // number and the sample now starts with 19.
    record.start_channel = 19;
    cells = Refreshed(record, 1, kModelKv8);
    EXPECT_EQ(record.chan_id_kind[0], kChanIdNumber);
    EXPECT_EQ(cells.text[kColChanId], "19");
    EXPECT_EQ(cells.text[kColSample], "\"19,    3.5795\"");

    // An order of 5 under Left or Right is turned into Meas.
    record.output_order[1] = kOrderNone;
    EXPECT_EQ(Refreshed(record, 2, kModelKv8).text[kColOutputOrder], "Meas");
    EXPECT_EQ(record.output_order[1], kOrderMeas);
}

TEST(RowCells, ShowsIdsLabelsAndReadSwitchTexts) {
    PARAM_KV record = DefaultRecord(kModelKv8);
    record.chan_id_kind[1] = kChanIdLetter;
    record.output_order[1] = kOrderMeasId;
    record.meas_format[1] = kFormatLeft;
    EXPECT_EQ(Refreshed(record, 2, kModelKv8).text[kColSample], "\"3.5795,B\"");

    // A label of eleven bytes without its terminator is read as ten.
    std::memset(record.chan_label[2], 'x', kShortTextSize);
    record.chan_label[2][0] = 0xC4;  // cp1252 A with diaeresis
    record.output_order[2] = kOrderLabelMeas;
    GridRowCells cells = Refreshed(record, 3, kModelKv8);
    // Display texts are UTF-8, so the single byte 0xC4 becomes two bytes in both the label cell
    // and the sample.
    EXPECT_EQ(cells.text[kColChanLabel], "\xC3\x84xxxxxxxxx");
    EXPECT_EQ(cells.text[kColSample], "\"\xC3\x84xxxxxxxxx,    3.5795\"");

    struct {
        int row;
        int read_switch;
        const char* text;
        const char* shown;
    } const read_cases[] = {
        {2, kReadCustom, "", "Custom"},
        {2, kReadCustom, "ABCDEFG", "Custom: ABCDEFG"},
        {2, kReadCustom, "ABCDEFGHIJ", "Custom: ABCDEFG..."},
        {1, kReadCmdToHost, "", "Cmd to Host"},
        {1, kReadCmdToHost, "\x1bP", "Cmd to Host: {Esc}P"},
        {1, kReadCmdToHost, "\x1b\x1b\x1b", "Cmd to Host: {Esc}{Es..."},
        {3, kReadContOnAll, "ignored", "Cont on All"},
    };
    // Up to seven letters show whole after "Custom: ", while ten letters keep seven and end in
    // "...". Cmd to Host shows the canonical notation, so three escape bytes become fifteen
    // characters of which eight are kept. Cont on All ignores the stored text.
    for (const auto& c : read_cases) {
        record.read_switch[c.row - 1] = static_cast<uint8_t>(c.read_switch);
        SetFieldText(record.read_switch_text[c.row - 1], c.text);
        EXPECT_EQ(Refreshed(record, c.row, kModelKv8).text[kColReadSwitch], c.shown) << c.text;
    }
}

TEST(RowCells, SerialGageOnARowWithoutSlotStillRefreshesTheRow) {
    PARAM_KV record = DefaultRecord(kModelKv8);
    // Row 2 has no RS-232 slot on the Kv8; the refresh keeps the gage type, leaves the parameters
    // blank and, under MUX10, sets the record's order to none.
    record.gage_type[1] = kGageRs232;
    record.meas_format[1] = kFormatMux10;
    const GridRowCells cells = Refreshed(record, 2, kModelKv8);
    EXPECT_EQ(record.gage_type[1], kGageRs232);
    ExpectRow(
        cells,
        {{"RS-232", "", "MUX10", "", "", "CR", "", "Single Read", "\"02A+003.5795\""}, ".R.RR.R.R"},
        "rs-232 on row 2");
    EXPECT_EQ(record.output_order[1], kOrderNone);
}

TEST(ColumnHeader, HasTwoLinesPerColumn) {
    // Each header is two lines split by a newline, and an index past the last column gives an
    // empty string. The Kv4 hides row 5 but still shows row 9, its expansion port.
    EXPECT_STREQ(ColumnHeader(0), " \nChannel");
    EXPECT_STREQ(ColumnHeader(2), "RS-232\nParameters");
    EXPECT_STREQ(ColumnHeader(9), "Sample\nOutput");
    EXPECT_STREQ(ColumnHeader(10), "");
    EXPECT_FALSE(RowVisible(5, kModelKv4));
    EXPECT_TRUE(RowVisible(9, kModelKv4));
    EXPECT_TRUE(RowVisible(5, kModelKv8));
}

}  // namespace

namespace {

// Records from a file or the interface may hold any byte anywhere: every row of every model
// must still give its texts without reading beyond a field.
TEST(RowCells, AnyRecordGivesItsTexts) {
    // A fixed seed makes any failure repeat; every third round keeps bytes below 8 so that many
    // codes fall inside the tables, while the other rounds use any byte.
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 300; ++round) {
        PARAM_KV record;
        auto* bytes = reinterpret_cast<uint8_t*>(&record);
        for (std::size_t i = 0; i < sizeof record; ++i) {
            bytes[i] = static_cast<uint8_t>(round % 3 == 0 ? byte(random) % 8 : byte(random));
        }
        for (const int model : {kModelKv4, kModelKv8}) {
            for (int row = 1; row <= kGridRows; ++row) {
                // Each row refreshes its own copy, because Refreshed writes corrections into the
                // record it is given.
                PARAM_KV copy = record;
                const GridRowCells cells = Refreshed(copy, row, model);
                EXPECT_FALSE(cells.text[kColChannel].empty());
                EXPECT_GE(cells.text[kColSample].size(), 2u);
                // Whatever the stored bytes hold, the Read Switch text stays within 48 bytes and
                // the sample keeps at least its two quotes.
                EXPECT_LE(cells.text[kColReadSwitch].size(), 24u * 2);
            }
        }
    }
}

}  // namespace
