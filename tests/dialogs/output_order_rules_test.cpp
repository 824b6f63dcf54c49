/*
 * Drives COutput_Order_Rules, which edits a copy of a record for one row's custom output order.
 * Each test calls Open first, which fills the dialog state (radio texts, list selections,
 * placeholders) from the copy. Setters then change the copy, Ok either accepts or returns a
 * refusal message, Copy exposes the edited record and Sample renders the resulting output. The
 * last test shows that the record passed to the constructor is not changed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/output_order_rules.h"
#include "setup/code_tables.h"
#include "setup/param_ops.h"
#include "setup/text_field.h"

namespace {

// Marks the given 1-based row, stored at index row - 1, as a custom order so the dialog has a row
// to edit; the start channel is narrowed to a byte as the record holds it.
PARAM_KV CustomRecord(int model, int start_channel, int row) {
    PARAM_KV record;
    ResetToDefaults(record, model);
    record.start_channel = static_cast<uint8_t>(start_channel);
    record.output_order[row - 1] = kOrderCustom;
    return record;
}

struct RadioCase {
    const char* name;
    int model, start, row;
    const char* number_text;
    const char* letter_text;
    bool letter_enabled;
};

// clang-format off
const RadioCase kRadioCases[] = {
    {"channel 5",              kModelKv8, 1,  5, "2 Digit number (05)", "Uppercase letter (E)", true},
    {"channel 12",             kModelKv8, 8,  5, "2 Digit number (12)", "Uppercase letter (L)", true},
    {"Kv4 expansion port",     kModelKv4, 1,  9, "2 Digit number (05)", "Uppercase letter (E)", true},
    {"Kv8 expansion at 18",    kModelKv8, 18, 9, "2 Digit number (26)", "Uppercase letter (Z)", true},
    {"no letters from 19",     kModelKv8, 19, 1, "2 Digit number (19)", "Uppercase letter",     false},
};
// clang-format on

TEST(OutputOrderRules, ChannelRadioTexts) {
    for (const RadioCase& c : kRadioCases) {
        // On rows 1-8 the channel is start + row - 1 (8 + 5 - 1 = 12, letter L); row 9 is start +
        // 4 on the Kv4 and start + 8 on the Kv8 (18 + 8 = 26, Z). Letters follow the start
        // channel, so start 18 still gives Z while start 19 gives none and greys the letter
        // choice.
        COutput_Order_Rules rules(CustomRecord(c.model, c.start, c.row), c.row, c.model);
        const OutputOrderState st = rules.Open();
        EXPECT_EQ(st.number_text, c.number_text) << c.name;
        EXPECT_EQ(st.letter_text, c.letter_text) << c.name;
        EXPECT_EQ(st.letter.enabled, c.letter_enabled) << c.name;
    }
}

TEST(OutputOrderRules, OpenSelectsStoredValues) {
    PARAM_KV record = CustomRecord(kModelKv8, 1, 3);
    record.custom_fields[2][0] = kFieldLabel;
    record.custom_fields[2][1] = kFieldUnused;
    record.custom_fields[2][2] = 7;  // from a file: no entry
    record.custom_separator[2] = 1;
    record.meas_format[2] = kFormatLeft;
    record.chan_id_kind[2] = kChanIdLetter;
    COutput_Order_Rules rules(record, 3, kModelKv8);
    const OutputOrderState st = rules.Open();
    // A field code selects list entry code - 1, so the label code selects 2 and the unused code 3;
    // code 7 has no entry and selects nothing (-1). Separator code 1 selects entry 2.
    EXPECT_EQ(st.field_index[0], 2);
    EXPECT_EQ(st.field_index[1], 3);
    EXPECT_EQ(st.field_index[2], -1);
    EXPECT_EQ(st.separator_index, 2);  // "Tab" is the last entry
    EXPECT_TRUE(st.left_justify);
    EXPECT_FALSE(st.right_justify);
    EXPECT_TRUE(st.letter.checked);
    EXPECT_FALSE(st.number.checked);
}

struct PlaceholderCase {
    const char* name;
    int field1, field2, field3;
    int id_kind_after;
    const char* label_after;
};

// clang-format off
const PlaceholderCase kPlaceholderCases[] = {
    {"neither used: both dropped", kFieldMeas,   kFieldUnused, kFieldUnused, kChanIdNone,   ""},
    {"ID used: number kept",       kFieldChanId, kFieldMeas,   kFieldUnused, kChanIdNumber, ""},
    {"label used: Label kept",     kFieldMeas,   kFieldLabel,  kFieldUnused, kChanIdNone,   "Label"},
    {"both used",                  kFieldLabel,  kFieldChanId, kFieldMeas,   kChanIdNumber, "Label"},
};
// clang-format on

TEST(OutputOrderRules, PlaceholdersKeptOrDroppedOnOk) {
    for (const PlaceholderCase& c : kPlaceholderCases) {
        PARAM_KV record = CustomRecord(kModelKv8, 1, 2);
        COutput_Order_Rules rules(record, 2, kModelKv8);
        const OutputOrderState st = rules.Open();
        // Open fills the copy with the placeholder label "Label" and a number ID even though the
        // record held neither.
        EXPECT_EQ(st.label, "Label") << c.name;
        EXPECT_TRUE(st.number.checked) << c.name;
        EXPECT_EQ(rules.Copy().chan_id_kind[1], kChanIdNumber) << c.name;
        // The list holds the codes minus one with the unused code 0 last at entry 3, so this turns
        // each case's field code into the entry a user would pick.
        rules.SetFieldIndex(0, c.field1 == 0 ? 3 : c.field1 - 1);
        rules.SetFieldIndex(1, c.field2 == 0 ? 3 : c.field2 - 1);
        rules.SetFieldIndex(2, c.field3 == 0 ? 3 : c.field3 - 1);
        // On success Ok returns null and keeps each placeholder only if some output field uses it:
        // an ID field keeps the number, a label field keeps "Label", otherwise the ID kind goes
        // back to none and the label to empty.
        EXPECT_EQ(rules.Ok(), nullptr) << c.name;
        EXPECT_EQ(rules.Copy().chan_id_kind[1], c.id_kind_after) << c.name;
        EXPECT_EQ(FieldText(rules.Copy().chan_label[1]), c.label_after) << c.name;
    }
}

// Values already in the record before Open are not placeholders, so Ok keeps a letter ID and the
// label "Bore" even though no output field uses them.
TEST(OutputOrderRules, ExistingIdAndLabelStayWhenUnused) {
    PARAM_KV record = CustomRecord(kModelKv8, 1, 2);
    record.chan_id_kind[1] = kChanIdLetter;
    SetFieldText(record.chan_label[1], "Bore");
    COutput_Order_Rules rules(record, 2, kModelKv8);
    rules.Open();
    EXPECT_EQ(rules.Ok(), nullptr);
    EXPECT_EQ(rules.Copy().chan_id_kind[1], kChanIdLetter);
    EXPECT_EQ(FieldText(rules.Copy().chan_label[1]), "Bore");
}

TEST(OutputOrderRules, NoMeasurementIsRefused) {
    COutput_Order_Rules rules(CustomRecord(kModelKv8, 1, 1), 1, kModelKv8);
    rules.Open();
    for (int f = 0; f < kOutputFieldCount; ++f) {
        // Entry 3 is the unused code, so no field holds a measurement.
        rules.SetFieldIndex(f, 3);
    }
    EXPECT_STREQ(rules.Ok(),
                 "You must specify a measurement for one of the output fields.          ");
    // The placeholders stay while the dialog stays open.
    EXPECT_EQ(FieldText(rules.Copy().chan_label[0]), "Label");
}

// Sample is built from the edited copy: label, space separator and left-justified measurement give
// "Bore diame 3.5795" in quotes, while the final memcmp shows the record given to the constructor
// is byte for byte unchanged.
TEST(OutputOrderRules, SampleFollowsTheCopyOnly) {
    PARAM_KV record = CustomRecord(kModelKv8, 1, 1);
    const PARAM_KV before = record;
    COutput_Order_Rules rules(record, 1, kModelKv8);
    rules.Open();
    rules.SetMeasFormat(kFormatLeft);
    rules.SetFieldIndex(0, 2);         // label
    rules.SetFieldIndex(1, 0);         // measurement
    rules.SetSeparatorIndex(1);        // space
    rules.TakeLabel("Bore diameter");  // the box holds at most 10 characters
    EXPECT_EQ(FieldText(rules.Copy().chan_label[0]), "Bore diame");
    EXPECT_EQ(rules.Sample(), "\"Bore diame 3.5795\"");
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

}  // namespace
