#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "compare/grid_marks.h"
#include "compare/setup_diff.h"
#include "compare/setup_fields.h"
#include "setup/param_ops.h"
#include "setup/text_field.h"

namespace {

using Change = std::function<void(PARAM_KV& before, PARAM_KV& after)>;

PARAM_KV Kv8Defaults() {
    PARAM_KV record;
    ResetToDefaults(record, kModelKv8);
    return record;
}

std::vector<std::string> Lines(const std::vector<SetupDifference>& differences) {
    std::vector<std::string> lines;
    for (const SetupDifference& difference : differences) {
        lines.push_back(DifferenceLine(difference));
    }
    return lines;
}

#define AT(member) offsetof(PARAM_KV, member)

struct FieldCase {
    const char* name;
    Change change;  // from two Kv8 default records
    std::size_t offset;
    const char* line;
};

// One change of each field of the record, each field once.
// clang-format off
const FieldCase kFieldCases[] = {
    {"model", [](PARAM_KV&, PARAM_KV& a) { a.model_code = kModelKv4; },
     AT(model_code), "Model: Kv8 -> Kv4"},
    {"host baud", [](PARAM_KV&, PARAM_KV& a) { a.host_baud_code = 7; },
     AT(host_baud_code), "Host baud rate: 9600 -> 19.2K"},
    {"host parameters", [](PARAM_KV&, PARAM_KV& a) { a.host_comm_code = 1; },
     AT(host_comm_code), "Host parameters: N-8-1 -> E-7-1"},
    {"start channel", [](PARAM_KV&, PARAM_KV& a) { a.start_channel = 5; },
     AT(start_channel), "Starting channel: A   (01) -> E   (05)"},
    {"gage type", [](PARAM_KV&, PARAM_KV& a) { a.gage_type[1] = kGageDisabled; },
     AT(gage_type) + 1, "B  (02)  Gage Type: Mitutoyo -> Disabled"},
    {"meas format", [](PARAM_KV&, PARAM_KV& a) { a.meas_format[1] = kFormatMux10; },
     AT(meas_format) + 1, "B  (02)  Meas Format: Right -> MUX10"},
    {"channel id", [](PARAM_KV&, PARAM_KV& a) { a.chan_id_kind[2] = kChanIdLetter; },
     AT(chan_id_kind) + 2, "C  (03)  Channel ID: (none) -> C"},
    {"channel label", [](PARAM_KV&, PARAM_KV& a) { SetFieldText(a.chan_label[3], "Tank\x1b"); },
     AT(chan_label) + 3 * kShortTextSize, "D  (04)  Channel Label: (none) -> Tank{Esc}"},
    {"eop char", [](PARAM_KV&, PARAM_KV& a) { a.eop_code[0] = 2; },
     AT(eop_code), "A  (01)  EOP Char: CR -> CR + LF"},
    {"output order", [](PARAM_KV&, PARAM_KV& a) { a.output_order[0] = kOrderCustom; },
     AT(output_order), "A  (01)  Output Order: Meas -> Custom"},
    {"output order fields", [](PARAM_KV&, PARAM_KV& a) { a.custom_fields[0][1] = kFieldLabel; },
     AT(custom_fields),
     "A  (01)  Output order fields: Measure Format, Do not used this field, Do not used this "
     "field -> Measure Format, Channel Label, Do not used this field"},
    {"custom field bytes", [](PARAM_KV&, PARAM_KV& a) { a.custom_fields[3][3] = 1; },
     AT(custom_fields) + 3 * kCustomFieldsSize + 3, "D  (04)  Byte 378: 00 -> 01"},
    {"field separator", [](PARAM_KV&, PARAM_KV& a) { a.custom_separator[0] = 1; },
     AT(custom_separator), "A  (01)  Field separator: Comma -> Tab"},
    {"read switch", [](PARAM_KV&, PARAM_KV& a) { a.read_switch[1] = kReadCont; },
     AT(read_switch) + 1, "B  (02)  Read Switch: Single Read -> Cont Read"},
    {"read sequence", [](PARAM_KV& b, PARAM_KV& a) {
         b.read_switch[2] = a.read_switch[2] = kReadCustom;
         SetFieldText(a.read_switch_text[2], "ApB");
     },
     AT(read_switch_text) + 2 * kReadSwitchTextSize, "C  (03)  Custom read sequence: (none) -> ApB"},
    {"channel reserved", [](PARAM_KV&, PARAM_KV& a) { a.chan_reserved[6] = 9; },
     AT(chan_reserved) + 6, "G  (07)  Byte 885: 00 -> 09"},
    {"rs232 baud", [](PARAM_KV&, PARAM_KV& a) { a.rs232_baud_code[0] = 4; },
     AT(rs232_baud_code), "I  (09)  (Exp Port)  Baud rate: 9600 -> 4800"},
    {"rs232 parameters", [](PARAM_KV&, PARAM_KV& a) { a.rs232_comm_code[1] = 2; },
     AT(rs232_comm_code) + 1, "E  (05)  Communication parameters: N-8-1 -> E-7-2"},
    {"end of packet", [](PARAM_KV&, PARAM_KV& a) { a.rs232_eop_mode[2] = kEopCharacter | kEopGapTime; },
     AT(rs232_eop_mode) + 2, "F  (06)  Input end-of-packet: Character -> Character, Gap time"},
    {"end of packet character", [](PARAM_KV&, PARAM_KV& a) { a.rs232_eop_char[0] = 44; },
     AT(rs232_eop_char),
     "I  (09)  (Exp Port)  End-of-packet character: Carriage Return -> Comma"},
    {"rs232 reserved", [](PARAM_KV&, PARAM_KV& a) { a.rs232_reserved[0] = 5; },
     AT(rs232_reserved), "I  (09)  (Exp Port)  Byte 16: 00 -> 05"},
    {"gap time", [](PARAM_KV&, PARAM_KV& a) { a.rs232_gap_time[0] = 100; },
     AT(rs232_gap_time), "I  (09)  (Exp Port)  Gap time: 100 msec -> 1000 msec"},
    {"parse flags", [](PARAM_KV&, PARAM_KV& a) { a.rs232_parse_flags[0] = 24 | 1 | 2; },
     AT(rs232_parse_flags),
     "I  (09)  (Exp Port)  Data parsing: Find first numeric field, Decimal point required in "
     "numeric field, Process if match found -> Match string, Find first numeric field, Decimal "
     "point required in numeric field, Discard if match found"},
    {"first position", [](PARAM_KV&, PARAM_KV& a) { a.rs232_first_pos[0] = 3; },
     AT(rs232_first_pos), "I  (09)  (Exp Port)  Character positions from: 1 -> 3"},
    {"last position", [](PARAM_KV&, PARAM_KV& a) { a.rs232_last_pos[0] = 300; },
     AT(rs232_last_pos), "I  (09)  (Exp Port)  Character positions to: 50 -> 300"},
    {"read command", [](PARAM_KV&, PARAM_KV& a) { SetFieldText(a.rs232_read_cmd[0], "\x1bP"); },
     AT(rs232_read_cmd), "I  (09)  (Exp Port)  Read command: (none) -> {Esc}P"},
    {"match string", [](PARAM_KV&, PARAM_KV& a) { SetFieldText(a.rs232_match_text[0], "OK"); },
     AT(rs232_match_text), "I  (09)  (Exp Port)  Match string: (none) -> OK"},
    {"read mode", [](PARAM_KV&, PARAM_KV& a) { a.rs232_read_mode[0] = kReadCommand; },
     AT(rs232_read_mode),
     "I  (09)  (Exp Port)  Read command mode: Accept all readings from serial device -> Read command"},
    {"dtr", [](PARAM_KV&, PARAM_KV& a) { a.rs232_dtr_high[0] = 0; },
     AT(rs232_dtr_high), "I  (09)  (Exp Port)  Handshake control: DTR High -> DTR Low"},
    {"read wait", [](PARAM_KV&, PARAM_KV& a) { a.rs232_read_wait[0] = 30; },
     AT(rs232_read_wait), "I  (09)  (Exp Port)  Time to wait for reading: 500 msec -> 300 msec"},
    {"read led", [](PARAM_KV&, PARAM_KV& a) { a.read_led_flag = 1; },
     AT(read_led_flag), "Use channel LED to show next channel to read: off -> on"},
    {"host command flag", [](PARAM_KV&, PARAM_KV& a) { a.cmd_to_host_flag = 1; },
     AT(cmd_to_host_flag), "Command to host flag: off -> on"},
    {"header", [](PARAM_KV&, PARAM_KV& a) { a.param_header = 101; },
     AT(param_header), "Byte 0: 64 -> 65"},
    {"reserved block 1", [](PARAM_KV&, PARAM_KV& a) { a.reserved_block1[8] = 1; a.reserved_block1[9] = 2; },
     AT(reserved_block1) + 8, "Bytes 120-121: 00 00 -> 01 02"},
    {"reserved block 2", [](PARAM_KV&, PARAM_KV& a) { a.reserved_block2[124] = 0xFF; },
     AT(reserved_block2) + 124, "Byte 1023: 00 -> ff"},
};
// clang-format on

TEST(SetupDiff, EachFieldIsNamedAndShownAsTheUserSeesIt) {
    for (const FieldCase& field_case : kFieldCases) {
        SCOPED_TRACE(field_case.name);
        PARAM_KV before = Kv8Defaults();
        PARAM_KV after = before;
        field_case.change(before, after);
        const std::vector<SetupDifference> differences = CompareSetups(before, after);
        ASSERT_EQ(differences.size(), 1u) << testing::PrintToString(Lines(differences));
        EXPECT_EQ(DifferenceLine(differences[0]), field_case.line);
        EXPECT_EQ(differences[0].offset, field_case.offset);
    }
}

// The table above changes every field that the catalogue knows, and the catalogue knows every
// byte of the record once.
TEST(SetupDiff, TheCasesCoverEveryFieldOfTheRecordOnce) {
    std::vector<int> owners(kParamKvSize, 0);
    std::vector<const SetupField*> fields;
    for (auto list : {LeadingFields(), RowFields(), SlotFields(), TrailingFields()}) {
        for (const SetupField& field : list) {
            fields.push_back(&field);
            for (int element = 0; element < ElementCount(field); ++element) {
                for (std::size_t i = 0; i < field.size; ++i) {
                    ++owners[ElementOffset(field, element) + i];
                }
            }
        }
    }
    for (std::size_t offset = 0; offset < kParamKvSize; ++offset) {
        EXPECT_EQ(owners[offset], 1) << "byte " << offset;
    }
    for (const SetupField* field : fields) {
        int cases = 0;
        for (const FieldCase& field_case : kFieldCases) {
            for (int element = 0; element < ElementCount(*field); ++element) {
                const std::size_t begin = ElementOffset(*field, element);
                cases += field_case.offset >= begin && field_case.offset < begin + field->size;
            }
        }
        EXPECT_EQ(cases, 1) << "field at " << field->offset;
    }
}

TEST(SetupDiff, EqualRecordsHaveNoDifferences) {
    const PARAM_KV record = Kv8Defaults();
    EXPECT_TRUE(CompareSetups(record, record).empty());
}

TEST(SetupDiff, SetupThenRowsThenSerialSettingsThenFlagsThenBytes) {
    PARAM_KV before = Kv8Defaults();
    PARAM_KV after = before;
    after.reserved_block2[0] = 1;
    after.read_led_flag = 1;
    after.rs232_baud_code[0] = 4;  // row 9
    after.rs232_baud_code[1] = 4;  // row 5
    after.meas_format[8] = kFormatLeft;
    after.gage_type[1] = kGageDisabled;
    after.host_comm_code = 1;
    after.model_code = kModelKv4;
    std::vector<std::string> fields;
    for (const SetupDifference& difference : CompareSetups(before, after)) {
        fields.push_back(difference.row + "|" + difference.field);
    }
    const std::vector<std::string> expected = {
        "|Model",
        "|Host parameters",
        "B  (02)|Gage Type",
        "I  (09)  (Exp Port)|Meas Format",
        "E  (05)|Baud rate",
        "I  (09)  (Exp Port)|Baud rate",
        "|Use channel LED to show next channel to read",
        "|Byte 899",
    };
    EXPECT_EQ(fields, expected);
}

TEST(SetupDiff, RowsThatNeitherModelShowsAreGivenByTheirBytesLast) {
    PARAM_KV before;
    ResetToDefaults(before, kModelKv4);
    PARAM_KV after = before;
    after.gage_type[5] = kGageDisabled;  // row 6, hidden on the Kv4
    after.rs232_baud_code[2] = 4;        // its slot
    after.eop_code[8] = 0;               // row 9, the Kv4's fifth channel
    EXPECT_EQ(Lines(CompareSetups(before, after)),
              (std::vector<std::string>{"E  (05)  (Exp Port)  EOP Char: CR -> (none)",
                                        "Byte 6: 05 -> 04", "Byte 173: 00 -> 07"}));

    // A Kv8 on either side shows the row, named as the Kv8 names it.
    after.model_code = kModelKv8;
    const std::vector<SetupDifference> differences = CompareSetups(before, after);
    ASSERT_EQ(differences.size(), 4u);
    EXPECT_EQ(DifferenceLine(differences[1]), "F  (06)  Gage Type: Mitutoyo -> Disabled");
    EXPECT_EQ(DifferenceLine(differences[3]), "F  (06)  Baud rate: 9600 -> 4800");
}

TEST(SetupDiff, UnknownValuesAndValuesThatShowAlikeAreGivenByTheirBytes) {
    PARAM_KV before = Kv8Defaults();
    PARAM_KV after = before;
    after.meas_format[1] = 9;            // beyond the table
    after.rs232_dtr_high[0] = 2;         // high, as 1 is
    after.read_switch_text[4][0] = 'X';  // under a read switch that shows no text
    const std::vector<SetupDifference> differences = CompareSetups(before, after);
    EXPECT_EQ(Lines(differences), (std::vector<std::string>{
                                      "B  (02)  Byte 178: 01 -> 09", "E  (05)  Byte 674: 00 -> 58",
                                      "I  (09)  (Exp Port)  Byte 106: 01 -> 02"}));
    // Each stays with the cell that shows the field, for the grid's marks.
    ASSERT_EQ(differences.size(), 3u);
    EXPECT_EQ(differences[0].grid_row, 2);
    EXPECT_EQ(differences[0].grid_column, 3);
    EXPECT_EQ(differences[2].grid_row, 9);
    EXPECT_EQ(differences[2].grid_column, 2);
}

TEST(SetupDiff, RowsAreNamedAsTheFirstRecordShowsThem) {
    PARAM_KV before = Kv8Defaults();
    before.start_channel = 19;
    PARAM_KV after = before;
    after.start_channel = 1;
    after.eop_code[1] = 3;
    after.read_switch[0] = kReadCmdToHost;
    after.read_switch_text[0][0] = 0x1b;
    EXPECT_EQ(Lines(CompareSetups(before, after)),
              (std::vector<std::string>{
                  "Starting channel: 19 -> A   (01)", "19  Read Switch: Single Read -> Cmd to Host",
                  "19  Host computer command: (none) -> {Esc}", "20  EOP Char: CR -> Tab"}));
}

}  // namespace

namespace {

TEST(GridMarks, MarkTheCellsThatDifferWithTheOtherValue) {
    PARAM_KV shown = Kv8Defaults();
    PARAM_KV other = shown;
    other.meas_format[1] = kFormatLeft;  // its cell, and the sample that follows it
    other.rs232_gap_time[0] = 20;        // behind row 9's RS-232 Parameters cell
    other.start_channel = 2;             // no field of a row; the IDs stay as they are
    const std::vector<CellMark> marks =
        DifferingCells(shown, kModelKv8, other, CompareSetups(shown, other), "other.vlmw_kv");
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0].row, 2);
    EXPECT_EQ(marks[0].column, 3);
    EXPECT_EQ(marks[0].tooltip, "other.vlmw_kv: Left\nMeas Format: Right -> Left");
    EXPECT_EQ(marks[1].column, 9);
    EXPECT_EQ(marks[1].tooltip, "other.vlmw_kv: \"3.5795\"");
    EXPECT_EQ(marks[2].row, 9);
    EXPECT_EQ(marks[2].column, 2);
    EXPECT_EQ(marks[2].tooltip, "other.vlmw_kv: 9600 @ N-8-1\nGap time: 100 msec -> 200 msec");
}

}  // namespace
