/*
 * Tests CRs232_Setup_Rules, which edits one RS-232 slot in a copy of a record: the second
 * constructor argument indexes the rs232_* arrays and the third is the 1-based row whose
 * measurement format applies (slot 1 with meas_format[4] for row 5). Refresh returns the enabled
 * and ticked state of every control and corrects out-of-range values in the copy. Setters and Take
 * methods change the copy, each Take returning the text the box should then show. Ok checks the
 * slot in a fixed order and returns a fault with its message, and free helpers round times and
 * bound character positions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/rs232_setup_rules.h"
#include "setup/code_tables.h"
#include "setup/param_ops.h"
#include "setup/text_field.h"

namespace {

using std::string_literals::operator""s;

PARAM_KV Kv8Record() {
    PARAM_KV record;
    ResetToDefaults(record, kModelKv8);
    record.gage_type[4] = kGageRs232;
    return record;
}

// One enable chain per row: the stored end-of-packet mode bits, read mode, parse flags and
// measurement format, then the expected enabled state of each control.
struct ChainCase {
    const char* name;
    int eop_mode;
    int read_mode;
    int parse_flags;
    int meas_format;
    // expected enabled states
    bool character, char_list, gap_box, read_cmd, wait, dtr_low, match, match_box, positions_box,
        find_numeric, decimal;
};

// clang-format off
const ChainCase kChainCases[] = {
    // name                        eop mode parse fmt  chr   list   gap    cmd    wait   low    match  mbox   pos    find   dec
    {"character only",              2,  0,   24,   1, true, true,  false, false, false, true,  true,  false, false, true,  true},
    {"gap only",                    4,  0,   0,    0, true, false, true,  false, false, true,  true,  false, false, true,  false},
    {"immediate greys all",         7,  3,   31,   1, false,false, false, true,  true,  true,  false, false, false, false, false},
    {"match and positions",         2,  1,   5,    1, true, true,  false, false, false, true,  true,  true,  true,  true,  false},
    {"handshake low",               2,  2,   24,   1, true, true,  false, false, true,  false, true,  false, false, true,  true},
    {"read command",                2,  3,   24,   0, true, true,  false, true,  true,  true,  true,  false, false, true,  true},
    {"unknown mode is accept all",  2,  9,   24,   0, true, true,  false, false, false, true,  true,  false, false, true,  true},
    {"MUX10 forces numeric",        2,  0,   0,    2, true, true,  false, false, false, true,  true,  false, false, false, false},
};
// clang-format on

TEST(Rs232SetupRules, EnableChains) {
    for (const ChainCase& c : kChainCases) {
        PARAM_KV record = Kv8Record();
        record.rs232_eop_mode[1] = static_cast<uint8_t>(c.eop_mode);
        record.rs232_read_mode[1] = static_cast<uint8_t>(c.read_mode);
        record.rs232_parse_flags[1] = static_cast<uint8_t>(c.parse_flags);
        record.meas_format[4] = static_cast<uint8_t>(c.meas_format);
        CRs232_Setup_Rules rules(record, 1, 5);
        const Rs232DialogState st = rules.Refresh();
        EXPECT_EQ(st.eop_character.enabled, c.character) << c.name;
        // The gap-time tick shares the character tick's enabled state, while its number box
        // (gap_box) is on only in the gap-only case, mode 4; mode 7, with the gap bit also set,
        // leaves it off.
        EXPECT_EQ(st.gap_time.enabled, c.character) << c.name;
        EXPECT_EQ(st.eop_char_list_enabled, c.char_list) << c.name;
        EXPECT_EQ(st.gap_box_enabled, c.gap_box) << c.name;
        EXPECT_EQ(st.read_cmd_enabled, c.read_cmd) << c.name;
        // Wait is on for read modes 2 and 3, the read command only for mode 3, and DTR Low is off
        // only for mode 2, as the handshake and read-command rows show.
        EXPECT_EQ(st.wait_enabled, c.wait) << c.name;
        EXPECT_EQ(st.dtr_low.enabled, c.dtr_low) << c.name;
        EXPECT_EQ(st.match_string.enabled, c.match) << c.name;
        // Character positions share the match tick's enabled state; among these cases the match
        // and positions boxes open only in read mode 1 with parse flags 5.
        EXPECT_EQ(st.char_positions.enabled, c.match) << c.name;
        EXPECT_EQ(st.match_box_enabled, c.match_box) << c.name;
        EXPECT_EQ(st.positions_enabled, c.positions_box) << c.name;
        // Find numeric is off for mode 7 and for format 2, the MUX10 case; decimal required is on
        // exactly where the flags are 24, so flags 0, 5 and 31 leave it off.
        EXPECT_EQ(st.find_numeric.enabled, c.find_numeric) << c.name;
        EXPECT_EQ(st.decimal_required.enabled, c.decimal) << c.name;
        // Ticks always show what is stored, enabled or not.
        EXPECT_EQ(st.eop_character.checked, (c.eop_mode & 2) != 0) << c.name;
    }
}

TEST(Rs232SetupRules, RefreshSelectsListsAndCorrectsTheCopy) {
    PARAM_KV record = Kv8Record();
    record.rs232_baud_code[2] = 1;  // 600: no entry in the dialog's list
    record.rs232_comm_code[2] = 4;
    record.rs232_eop_char[2] = 44;
    record.rs232_gap_time[2] = 1;  // 10 ms
    record.rs232_read_wait[2] = 255;
    record.rs232_read_mode[2] = kReadHandshakeLow;
    record.rs232_dtr_high[2] = 0;
    record.meas_format[5] = kFormatSmPrint;
    record.rs232_parse_flags[2] = 0;
    CRs232_Setup_Rules rules(record, 2, 6);
    const Rs232DialogState st = rules.Refresh();
    // Baud code 1 has no list entry, so nothing is selected, while comm code 4 selects entry 4 and
    // character code 44 selects entry 3.
    EXPECT_EQ(st.baud_index, -1);
    EXPECT_EQ(st.comm_index, 4);
    EXPECT_EQ(st.eop_char_index, 3);
    // Times are stored in tens of milliseconds: the gap of 1 shows as 100 and the wait of 255 as
    // 500, and the copy is corrected to 10 and 50 to match what is shown.
    EXPECT_EQ(st.gap_text, "100");
    EXPECT_EQ(st.wait_text, "500");
    // In handshake-low mode the copy's DTR line is forced high, and the SmPrint format with flags
    // 0 gets flags 24, which ticks find numeric and decimal required.
    EXPECT_TRUE(st.dtr_high.checked);
    EXPECT_TRUE(st.find_numeric.checked);
    EXPECT_TRUE(st.decimal_required.checked);
    EXPECT_EQ(rules.Copy().rs232_gap_time[2], 10);
    EXPECT_EQ(rules.Copy().rs232_read_wait[2], 50);
    EXPECT_EQ(rules.Copy().rs232_dtr_high[2], 1);
    EXPECT_EQ(rules.Copy().rs232_parse_flags[2], 24);
    // Another mode enables DTR Low again but leaves the line high.
    rules.SetReadMode(kReadAcceptNext);
    const Rs232DialogState after = rules.Refresh();
    EXPECT_TRUE(after.dtr_low.enabled);
    EXPECT_TRUE(after.dtr_high.checked);
    // The document's record is untouched by all of it.
    EXPECT_EQ(record.rs232_gap_time[2], 1);
}

// Each case gives the typed text, the low and high bounds in milliseconds and the value to show.
struct TimeCase {
    const char* text;
    int low, high, shown;
};

// clang-format off
const TimeCase kTimeCases[] = {
    {"25",   20, 2000, 30},   {"24",   20, 2000, 20},   {"",     20, 2000, 20},
    {"9999", 20, 2000, 2000}, {"-5",   20, 2000, 20},   {"1995", 20, 2000, 2000},
    {"105",  20, 2500, 110},  {"2495", 20, 2500, 2500}, {"2600", 20, 2500, 2500},
    {"99999999999", 20, 2500, 2500},
};
// clang-format on

TEST(Rs232SetupRules, TimeRoundingAndBounds) {
    for (const TimeCase& c : kTimeCases) {
        // Values round to the nearest 10 with a half rounding up (25 to 30, 24 to 20, 105 to 110)
        // and stay within the bounds; empty or negative text gives the low bound and an
        // overflowing number the high one.
        EXPECT_EQ(RoundedMilliseconds(c.text, c.low, c.high), c.shown) << c.text;
    }
    CRs232_Setup_Rules rules(Kv8Record(), 0, 9);
    // Take stores the rounded value divided by ten (30 ms as 3, 2500 ms as 250) and returns the
    // text to show.
    EXPECT_EQ(rules.TakeGapText("25"), "30");
    EXPECT_EQ(rules.Copy().rs232_gap_time[0], 3);
    EXPECT_EQ(rules.TakeWaitText("2500"), "2500");
    EXPECT_EQ(rules.Copy().rs232_read_wait[0], 250);
}

TEST(Rs232SetupRules, PositionBounds) {
    // An empty or zero first position means 1, an empty or zero last position means 50, and
    // anything above 50 becomes 50.
    EXPECT_EQ(FirstPositionOf(""), 1);
    EXPECT_EQ(FirstPositionOf("0"), 1);
    EXPECT_EQ(FirstPositionOf("77"), 50);
    EXPECT_EQ(FirstPositionOf("12"), 12);
    EXPECT_EQ(LastPositionOf(""), 50);
    EXPECT_EQ(LastPositionOf("0"), 50);
    EXPECT_EQ(LastPositionOf("51"), 50);
    EXPECT_EQ(LastPositionOf("7"), 7);
}

TEST(Rs232SetupRules, OkSwapsPositions) {
    CRs232_Setup_Rules rules(Kv8Record(), 1, 5);
    // Ok puts a reversed range in order: first 30 and last 10 are stored as 10 and 30.
    rules.TakeFirstPosition("30");
    rules.TakeLastPosition("10");
    EXPECT_EQ(rules.Ok().fault, Rs232Fault::kNone);
    EXPECT_EQ(static_cast<int>(rules.Copy().rs232_first_pos[1]), 10);  // packed: no reference
    EXPECT_EQ(static_cast<int>(rules.Copy().rs232_last_pos[1]), 30);
}

struct OkCase {
    const char* name;
    int eop_mode, read_mode, parse_flags;
    const char* read_cmd;
    const char* match;
    Rs232Fault fault;
};

// clang-format off
const OkCase kOkCases[] = {
    {"no end-of-packet first",       0, 3, 1,  "",  "",  Rs232Fault::kNoEndOfPacket},
    {"read command before match",    2, 3, 1,  "",  "",  Rs232Fault::kNoReadCommand},
    {"empty match string",           2, 3, 1,  "R", "",  Rs232Fault::kNoMatchString},
    {"immediate skips match",        1, 0, 1,  "",  "",  Rs232Fault::kNone},
    {"match given",                  4, 0, 1,  "",  "X", Rs232Fault::kNone},
    {"read command only in mode 3",  2, 2, 0,  "",  "",  Rs232Fault::kNone},
};
// clang-format on

TEST(Rs232SetupRules, OkValidationsInOrder) {
    // The cases follow the check order: a missing end-of-packet (mode 0) wins over everything,
    // then an empty read command in read mode 3, then an empty match string when the flags are 1.
    // End-of-packet mode 1 with flags 1 skips the match check, and read mode 2 needs no read
    // command.
    for (const OkCase& c : kOkCases) {
        PARAM_KV record = Kv8Record();
        record.rs232_eop_mode[0] = static_cast<uint8_t>(c.eop_mode);
        record.rs232_read_mode[0] = static_cast<uint8_t>(c.read_mode);
        record.rs232_parse_flags[0] = static_cast<uint8_t>(c.parse_flags);
        SetFieldText(record.rs232_read_cmd[0], c.read_cmd);
        SetFieldText(record.rs232_match_text[0], c.match);
        CRs232_Setup_Rules rules(record, 0, 9);
        const Rs232OkResult result = rules.Ok();
        EXPECT_EQ(result.fault, c.fault) << c.name;
        // A message comes back exactly when there is a fault.
        EXPECT_EQ(result.message == nullptr, c.fault == Rs232Fault::kNone) << c.name;
    }
    PARAM_KV record = Kv8Record();
    record.rs232_eop_mode[0] = 0;
    // The message text, trailing blanks included, must match exactly.
    EXPECT_STREQ(CRs232_Setup_Rules(record, 0, 9).Ok().message,
                 "You must specify how to identify the input end-of-packet.          ");
}

TEST(Rs232SetupRules, NotationBoxesKeepTenBytes) {
    CRs232_Setup_Rules rules(Kv8Record(), 1, 5);
    // The box takes control notation: "{\x1b}" is stored as the single byte 0x1b and shown back as
    // "{Esc}".
    EXPECT_EQ(rules.TakeReadCommand("{\\x1b}P"), "{Esc}P");
    EXPECT_EQ(FieldText(rules.Copy().rs232_read_cmd[1]), "\x1bP");
    // Only ten bytes are kept, so the eleventh letter is dropped from both the stored field and
    // the shown text.
    EXPECT_EQ(rules.TakeMatchString("ABCDEFGHIJK"), "ABCDEFGHIJ");
    EXPECT_EQ(FieldText(rules.Copy().rs232_match_text[1]), "ABCDEFGHIJ");
    // Here "{NUL}" stays in the shown text and is stored as a zero first byte.
    EXPECT_EQ(rules.TakeMatchString("{NUL}"), "{NUL}");
    EXPECT_EQ(rules.Copy().rs232_match_text[1][0], 0);
    // An empty command zeroes the whole field, not only its first byte.
    rules.TakeReadCommand("");
    const uint8_t zeros[kShortTextSize] = {};
    EXPECT_EQ(std::memcmp(rules.Copy().rs232_read_cmd[1], zeros, kShortTextSize), 0);
}

// Ten high bytes show as 60 characters; reading the box back must keep all ten.
TEST(Rs232SetupRules, LongCanonicalTextReadsBackWhole) {
    PARAM_KV record = Kv8Record();
    SetFieldText(record.rs232_read_cmd[0], std::string(10, '\xc8'));
    CRs232_Setup_Rules rules(record, 0, 9);
    // Each of the ten bytes shows as six characters; taking the 60-character text back must keep
    // all ten bytes rather than stopping after ten typed characters.
    const std::string shown = rules.Refresh().read_cmd_text;
    EXPECT_EQ(shown.size(), 60u);
    EXPECT_EQ(rules.TakeReadCommand(shown), shown);
    EXPECT_EQ(FieldText(rules.Copy().rs232_read_cmd[0]), std::string(10, '\xc8'));
}

TEST(Rs232SetupRules, SetDefaultsTouchesOnlyTheSlot) {
    PARAM_KV record = Kv8Record();
    record.rs232_baud_code[1] = 9;
    record.rs232_baud_code[2] = 9;
    record.rs232_parse_flags[1] = 1;
    SetFieldText(record.rs232_read_cmd[1], "R");
    CRs232_Setup_Rules rules(record, 1, 5);
    // SetDefaults resets only the dialog's slot to baud code 5, flags 24 and an empty read
    // command, while slot 2 keeps its baud code 9.
    rules.SetDefaults();
    EXPECT_EQ(rules.Copy().rs232_baud_code[1], 5);
    EXPECT_EQ(rules.Copy().rs232_parse_flags[1], 24);
    EXPECT_EQ(rules.Copy().rs232_read_cmd[1][0], 0);
    EXPECT_EQ(rules.Copy().rs232_baud_code[2], 9);
}

TEST(Rs232SetupRules, ListChoicesStoreCodes) {
    CRs232_Setup_Rules rules(Kv8Record(), 0, 9);
    // List entries are not codes: baud entry 4 stores code 6 and end-of-packet character entry 1
    // stores code 10, while comm entry 5 stores 5.
    rules.SetBaudIndex(4);  // "14.4K"
    rules.SetCommIndex(5);
    rules.SetEopCharIndex(1);
    rules.SetEopBit(kEopGapTime, true);
    rules.SetEopBit(kEopCharacter, false);
    rules.SetParseBit(kParseDiscardOnMatch, true);
    EXPECT_EQ(rules.Copy().rs232_baud_code[0], 6);
    EXPECT_EQ(rules.Copy().rs232_comm_code[0], 5);
    EXPECT_EQ(rules.Copy().rs232_eop_char[0], 10);
    // Turning the gap bit on and the character bit off leaves mode 4, and the discard bit is added
    // to the default flags 24.
    EXPECT_EQ(rules.Copy().rs232_eop_mode[0], 4);
    EXPECT_EQ(rules.Copy().rs232_parse_flags[0], 24 | 2);
}

}  // namespace
