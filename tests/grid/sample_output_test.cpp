#include <gtest/gtest.h>

#include <string>

#include "grid/sample_output.h"
#include "grid_test_records.h"
#include "setup/code_tables.h"

namespace {

struct SampleCase {
    const char* name;
    int model;
    int start_channel;
    int row;
    int format;
    int order;
    int fields[3];
    int separator;
    const char* id_text;
    const char* label_text;
    const char* body;  // between the quote marks
};

// clang-format off
const SampleCase kSampleCases[] = {
    // The worked examples.
    {"left_meas",              kModelKv8, 1,  1, 0, 0, {1, 0, 0}, 0, "",   "",      "3.5795"},
    {"right_meas",             kModelKv8, 1,  1, 1, 0, {1, 0, 0}, 0, "",   "",      "    3.5795"},
    {"right_id_meas",          kModelKv8, 1,  1, 1, 1, {1, 0, 0}, 0, "01", "",      "01,    3.5795"},
    {"left_meas_id_letter",    kModelKv8, 1,  2, 0, 2, {1, 0, 0}, 0, "B",  "",      "3.5795,B"},
    {"left_label_meas",        kModelKv8, 1,  3, 0, 3, {1, 0, 0}, 0, "",   "Label", "Label,3.5795"},
    {"right_meas_label",       kModelKv8, 1,  4, 1, 4, {1, 0, 0}, 0, "",   "Label", "    3.5795,Label"},
    {"mux10_channel_1",        kModelKv8, 1,  1, 2, 5, {1, 0, 0}, 0, "",   "",      "01A+003.5795"},
    {"mux10_channel_12",       kModelKv8, 10, 3, 2, 5, {1, 0, 0}, 0, "",   "",      "12A+003.5795"},
    {"sm_print_channel_1",     kModelKv8, 1,  1, 3, 5, {1, 0, 0}, 0, "",   "",      "2374,    3.5795,inch ,01"},
    {"mig_channel_8",          kModelKv8, 1,  8, 4, 5, {1, 0, 0}, 0, "",   "",      "8:+03.5795"},
    {"mux10_row9_kv8",         kModelKv8, 1,  9, 2, 5, {1, 0, 0}, 0, "",   "",      "09A+003.5795"},
    {"mux10_row9_kv4",         kModelKv4, 1,  9, 2, 5, {1, 0, 0}, 0, "",   "",      "05A+003.5795"},
    {"custom_id_meas_label",   kModelKv8, 1,  1, 0, 6, {2, 1, 3}, 1, "A",  "Label", "A{Tab}3.5795{Tab}Label"},
    {"custom_empty_label",     kModelKv8, 1,  1, 1, 6, {1, 0, 3}, 0, "",   "",      "    3.5795"},
    {"custom_label_id_blank",  kModelKv8, 1,  1, 0, 6, {3, 2, 0}, 2, "01", "Label", "Label 01"},
    {"custom_all_unused",      kModelKv8, 1,  1, 0, 6, {0, 0, 0}, 0, "",   "",      ""},
    // Edge cases.
    {"custom_gap_at_end",      kModelKv8, 1,  1, 0, 6, {1, 3, 0}, 0, "",   "Label", "3.5795,Label"},
    {"custom_gap_between",     kModelKv8, 1,  1, 0, 6, {1, 0, 3}, 0, "",   "Label", "3.5795,Label"},
    {"custom_unknown_field",   kModelKv8, 1,  1, 0, 6, {4, 1, 0}, 0, "",   "",      "???,3.5795"},
    {"custom_unknown_sep",     kModelKv8, 1,  1, 0, 6, {1, 2, 0}, 3, "01", "",      "3.5795???01"},
    {"custom_ignores_mux10",   kModelKv8, 1,  1, 2, 6, {2, 1, 0}, 0, "01", "",      "01,01A+003.5795"},
    {"custom_unknown_format",  kModelKv8, 1,  1, 9, 6, {1, 3, 0}, 0, "",   "Label", "Label"},
    {"sm_print_channel_27",    kModelKv8, 19, 9, 3, 5, {1, 0, 0}, 0, "",   "",      "2374,    3.5795,inch ,27"},
    {"mux10_channel_99",       kModelKv8, 91, 9, 2, 5, {1, 0, 0}, 0, "",   "",      "99A+003.5795"},
    {"mig_channel_1",          kModelKv8, 1,  1, 4, 5, {1, 0, 0}, 0, "",   "",      "1:+03.5795"},
    {"mig_kv4_row9_start_3",   kModelKv4, 3,  9, 4, 5, {1, 0, 0}, 0, "",   "",      "7:+03.5795"},
    {"id_meas_empty_id",       kModelKv8, 1,  1, 0, 1, {1, 0, 0}, 0, "",   "",      ",3.5795"},
    {"meas_label_empty_label", kModelKv8, 1,  1, 0, 4, {1, 0, 0}, 0, "",   "",      "3.5795,"},
    {"order_5_left",           kModelKv8, 1,  1, 0, 5, {1, 0, 0}, 0, "01", "Label", "3.5795"},
    {"order_unknown_right",    kModelKv8, 1,  1, 1, 9, {1, 0, 0}, 0, "01", "Label", "    3.5795"},
    {"fixed_format_ignores_order", kModelKv8, 1, 2, 2, 1, {1, 0, 0}, 0, "02", "L", "02A+003.5795"},
    {"unknown_format",         kModelKv8, 1,  1, 7, 0, {1, 0, 0}, 0, "",   "",      ""},
    {"start_0_mux10",          kModelKv8, 0,  1, 2, 5, {1, 0, 0}, 0, "",   "",      "00A+003.5795"},
    {"start_255_sm_print",     kModelKv8, 255, 9, 3, 5, {1, 0, 0}, 0, "",  "",      "2374,    3.5795,inch ,263"},
};
// clang-format on

TEST(FormatSampleOutput, GivesTheBodyBetweenQuoteMarks) {
    for (const SampleCase& c : kSampleCases) {
        PARAM_KV record = DefaultRecord(c.model, c.start_channel);
        const int i = c.row - 1;
        record.meas_format[i] = static_cast<uint8_t>(c.format);
        record.output_order[i] = static_cast<uint8_t>(c.order);
        for (int k = 0; k < 3; ++k) {
            record.custom_fields[i][k] = static_cast<uint8_t>(c.fields[k]);
        }
        record.custom_separator[i] = static_cast<uint8_t>(c.separator);
        EXPECT_EQ(FormatSampleOutput(record, c.row, c.model, c.id_text, c.label_text),
                  std::string("\"") + c.body + "\"")
            << c.name;
    }
}

TEST(FormatSampleMeasurement, IsTheMeasurementPartAlone) {
    PARAM_KV record = DefaultRecord(kModelKv8, 10);
    record.meas_format[2] = kFormatMux10;
    record.output_order[2] = kOrderCustom;
    record.custom_fields[2][0] = kFieldChanId;
    EXPECT_EQ(FormatSampleMeasurement(record, 3, kModelKv8), "12A+003.5795");
    record.meas_format[2] = kFormatLeft;
    EXPECT_EQ(FormatSampleMeasurement(record, 3, kModelKv8), "3.5795");
    record.meas_format[2] = 200;
    EXPECT_EQ(FormatSampleMeasurement(record, 3, kModelKv8), "");
}

}  // namespace
