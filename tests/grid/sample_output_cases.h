/*
 * Lists the sample outputs the formatter must give and turns each case into a record. A case names
 * a model, a starting channel and a 1-based row, plus that row's format, output order, three
 * custom field codes and separator, and the ID and label texts to feed in. body is the expected
 * text inside the quote marks. SampleRecord starts from DefaultRecord and overwrites only that
 * row's settings, so every other row keeps its defaults.
 */
#pragma once

#include <cstdint>

#include "grid_test_records.h"
#include "setup/code_tables.h"

// The sample output of every worked example and edge case, shared by the sample output test
// and the reading decoder test, which feeds each body back as a received reading.
struct SampleCase {
    // Reported with each failure.
    const char* name;
    int model;
    // Together with row, it sets the channel number: on Kv8 the channel is start_channel + row -
    // 1. So start 10 at row 3 gives 12 in mux10_channel_12, and start 255 at row 9 gives 263 in
    // start_255_sm_print.
    int start_channel;
    // On kModelKv4, row 9 counts as the fifth channel: start 3 gives 7 in mig_kv4_row9_start_3,
    // and start 1 gives 05 in mux10_row9_kv4.
    int row;
    // In the table, codes 0 to 4 give Left, Right, MUX10, printer-mode and MIG bodies; codes 7 and
    // 9 are unknown and give no measurement.
    int format;
    // Orders 1 to 4 put the ID or the label before or after the measurement, and order 6 is custom
    // and reads fields and separator. Fixed formats give their own body whatever the order, as
    // fixed_format_ignores_order shows.
    int order;
    int fields[3];
    int separator;
    const char* id_text;
    const char* label_text;
    const char* body;  // between the quote marks
    // Fed back through the reading decoder: whether the text names its channel, and whether it
    // carries the measurement.
    bool names_channel;
    // False where the body holds no measurement, as in custom_label_id_blank, whose fields leave
    // it out.
    bool has_value;
};

// clang-format off
inline const SampleCase kSampleCases[] = {
    // The worked examples.
    {"left_meas",              kModelKv8, 1,  1, 0, 0, {1, 0, 0}, 0, "",   "",      "3.5795", false, true },
    {"right_meas",             kModelKv8, 1,  1, 1, 0, {1, 0, 0}, 0, "",   "",      "    3.5795", false, true },
    {"right_id_meas",          kModelKv8, 1,  1, 1, 1, {1, 0, 0}, 0, "01", "",      "01,    3.5795", true , true },
    {"left_meas_id_letter",    kModelKv8, 1,  2, 0, 2, {1, 0, 0}, 0, "B",  "",      "3.5795,B", true , true },
    {"left_label_meas",        kModelKv8, 1,  3, 0, 3, {1, 0, 0}, 0, "",   "Label", "Label,3.5795", true , true },
    {"right_meas_label",       kModelKv8, 1,  4, 1, 4, {1, 0, 0}, 0, "",   "Label", "    3.5795,Label", true , true },
    {"mux10_channel_1",        kModelKv8, 1,  1, 2, 5, {1, 0, 0}, 0, "",   "",      "01A+003.5795", true , true },
    {"mux10_channel_12",       kModelKv8, 10, 3, 2, 5, {1, 0, 0}, 0, "",   "",      "12A+003.5795", true , true },
    {"sm_print_channel_1",     kModelKv8, 1,  1, 3, 5, {1, 0, 0}, 0, "",   "",      "2374,    3.5795,inch ,01", true , true },
    {"mig_channel_8",          kModelKv8, 1,  8, 4, 5, {1, 0, 0}, 0, "",   "",      "8:+03.5795", true , true },
    {"mux10_row9_kv8",         kModelKv8, 1,  9, 2, 5, {1, 0, 0}, 0, "",   "",      "09A+003.5795", true , true },
    {"mux10_row9_kv4",         kModelKv4, 1,  9, 2, 5, {1, 0, 0}, 0, "",   "",      "05A+003.5795", true , true },
    {"custom_id_meas_label",   kModelKv8, 1,  1, 0, 6, {2, 1, 3}, 1, "A",  "Label", "A{Tab}3.5795{Tab}Label", true , true },
    {"custom_empty_label",     kModelKv8, 1,  1, 1, 6, {1, 0, 3}, 0, "",   "",      "    3.5795", false, true },
    {"custom_label_id_blank",  kModelKv8, 1,  1, 0, 6, {3, 2, 0}, 2, "01", "Label", "Label 01", true , false},
    {"custom_all_unused",      kModelKv8, 1,  1, 0, 6, {0, 0, 0}, 0, "",   "",      "", false, false},
    // Edge cases.
    {"custom_gap_at_end",      kModelKv8, 1,  1, 0, 6, {1, 3, 0}, 0, "",   "Label", "3.5795,Label", true , true },
    {"custom_gap_between",     kModelKv8, 1,  1, 0, 6, {1, 0, 3}, 0, "",   "Label", "3.5795,Label", true , true },
    {"custom_unknown_field",   kModelKv8, 1,  1, 0, 6, {4, 1, 0}, 0, "",   "",      "???,3.5795", false, true },
    {"custom_unknown_sep",     kModelKv8, 1,  1, 0, 6, {1, 2, 0}, 3, "01", "",      "3.5795???01", true , true },
    {"custom_ignores_mux10",   kModelKv8, 1,  1, 2, 6, {2, 1, 0}, 0, "01", "",      "01,01A+003.5795", true , true },
    {"custom_unknown_format",  kModelKv8, 1,  1, 9, 6, {1, 3, 0}, 0, "",   "Label", "Label", true , false},
    {"sm_print_channel_27",    kModelKv8, 19, 9, 3, 5, {1, 0, 0}, 0, "",   "",      "2374,    3.5795,inch ,27", true , true },
    {"mux10_channel_99",       kModelKv8, 91, 9, 2, 5, {1, 0, 0}, 0, "",   "",      "99A+003.5795", true , true },
    {"mig_channel_1",          kModelKv8, 1,  1, 4, 5, {1, 0, 0}, 0, "",   "",      "1:+03.5795", true , true },
    {"mig_kv4_row9_start_3",   kModelKv4, 3,  9, 4, 5, {1, 0, 0}, 0, "",   "",      "7:+03.5795", true , true },
    {"id_meas_empty_id",       kModelKv8, 1,  1, 0, 1, {1, 0, 0}, 0, "",   "",      ",3.5795", false, true },
    {"meas_label_empty_label", kModelKv8, 1,  1, 0, 4, {1, 0, 0}, 0, "",   "",      "3.5795,", false, true },
    {"order_5_left",           kModelKv8, 1,  1, 0, 5, {1, 0, 0}, 0, "01", "Label", "3.5795", false, true },
    {"order_unknown_right",    kModelKv8, 1,  1, 1, 9, {1, 0, 0}, 0, "01", "Label", "    3.5795", false, true },
    {"fixed_format_ignores_order", kModelKv8, 1, 2, 2, 1, {1, 0, 0}, 0, "02", "L", "02A+003.5795", true , true },
    {"unknown_format",         kModelKv8, 1,  1, 7, 0, {1, 0, 0}, 0, "",   "",      "", false, false},
    {"start_0_mux10",          kModelKv8, 0,  1, 2, 5, {1, 0, 0}, 0, "",   "",      "00A+003.5795", true , true },
    {"start_255_sm_print",     kModelKv8, 255, 9, 3, 5, {1, 0, 0}, 0, "",  "",      "2374,    3.5795,inch ,263", true , true },
};
// clang-format on

// The record of a case: the row formatted as the case says.
inline PARAM_KV SampleRecord(const SampleCase& c) {
    PARAM_KV record = DefaultRecord(c.model, c.start_channel);
    // The case's row is 1-based, while the record's arrays are indexed from 0.
    const int i = c.row - 1;
    // Every value in the table fits in a byte, the unknown codes 7 and 9 included.
    record.meas_format[i] = static_cast<uint8_t>(c.format);
    record.output_order[i] = static_cast<uint8_t>(c.order);
    for (int k = 0; k < 3; ++k) {
        record.custom_fields[i][k] = static_cast<uint8_t>(c.fields[k]);
    }
    record.custom_separator[i] = static_cast<uint8_t>(c.separator);
    return record;
}
