/*
 * Tests the rules of the custom read-sequence box: filtering what was typed or pasted, the dialog
 * title for a row, and storing the result in a record's read-switch text. FilterReadSequence
 * returns the kept text, the caret and whether a pause remains, and StoreReadSequence takes that
 * pause flag along with the row and the text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/read_sequence_rules.h"
#include "setup/param_ops.h"
#include "setup/text_field.h"

namespace {

struct FilterCase {
    const char* name;
    std::string text;
    int selection;
    std::string result;
    int caret;
    bool pause;
};

// clang-format off
const FilterCase kFilterCases[] = {
    {"lower case letters vanish",  "aadPe",       5, "P",       1, false},
    {"doubled pause",              "AApp",        4, "AAp",     3, true},
    {"pause after wait after pause", "ApwpB",     5, "ApwB",    4, true},
    {"wait between pauses",        "AwpAp",       5, "AwpAp",   5, true},
    {"no pause",                   "ABw",         3, "ABw",     3, false},
    {"caret stays mid-text",       "A B",         2, "AB",      2, false},
    {"empty",                      "",            0, "",        0, false},
    {"blanks in a long paste",     "A B C D E F G H I J K L M N O P Q R S T U", 12,
                                   "ABCDEFGHIJKLMNOPQRST", 12, false},
    {"only 40 characters read",    std::string(40, 'A') + "B", 41, std::string(40, 'A'), 40, false},
};
// clang-format on

TEST(ReadSequenceRules, Filter) {
    for (const FilterCase& c : kFilterCases) {
        // In every case the caret equals the selection cut to the length of the kept text: "aadPe"
        // with selection 5 keeps "P" and puts the caret at 1, while the long paste keeps 20
        // characters and leaves the caret at 12.
        const ReadSequenceFilter f = FilterReadSequence(c.text, c.selection);
        EXPECT_EQ(f.text, c.result) << c.name;
        EXPECT_EQ(f.caret, c.caret) << c.name;
        EXPECT_EQ(f.has_pause, c.pause) << c.name;
    }
}

TEST(ReadSequenceRules, Title) {
    PARAM_KV record;
    ResetToDefaults(record, kModelKv8);
    // The channel is start + row - 1, shown as a letter from start 18 (18 + 8 - 1 = 25, Y) but as
    // a number from start 20 (20 + 3 - 1 = 22).
    EXPECT_EQ(ReadSequenceTitle(record, 3), "Custom Read Sequence for Channel C");
    record.start_channel = 18;
    EXPECT_EQ(ReadSequenceTitle(record, 8), "Custom Read Sequence for Channel Y");
    record.start_channel = 20;
    EXPECT_EQ(ReadSequenceTitle(record, 3), "Custom Read Sequence for Channel 22");
}

TEST(ReadSequenceRules, StoreZeroFillsAndTouchesLedOnlyForChannelA) {
    PARAM_KV record;
    ResetToDefaults(record, kModelKv8);
    SetFieldText(record.read_switch_text[0], std::string(40, 'Z'));
    SetFieldText(record.read_switch_text[1], "AB");
    record.read_led_flag = 1;

    // Row 2 leaves the LED flag at 1 even though no pause is passed.
    StoreReadSequence(record, 2, "CpD", false);
    EXPECT_EQ(FieldText(record.read_switch_text[1]), "CpD");
    EXPECT_EQ(record.read_led_flag, 1);

    StoreReadSequence(record, 1, "AB", false);
    // Storing "AB" over forty 'Z's must zero the rest of the field; on row 1 the LED flag follows
    // the pause argument.
    uint8_t expected[kReadSwitchTextSize] = {'A', 'B'};
    EXPECT_EQ(std::memcmp(record.read_switch_text[0], expected, sizeof expected), 0);
    EXPECT_EQ(record.read_led_flag, 0);
    StoreReadSequence(record, 1, "ApB", true);
    EXPECT_EQ(record.read_led_flag, 1);
}

}  // namespace
