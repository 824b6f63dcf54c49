/*
 * Checks the formatter against every case in kSampleCases, and checks that the measurement part
 * alone follows the format.
 */
#include <gtest/gtest.h>

#include <string>

#include "grid/sample_output.h"
#include "grid_test_records.h"
#include "sample_output_cases.h"
#include "setup/code_tables.h"

namespace {

TEST(FormatSampleOutput, GivesTheBodyBetweenQuoteMarks) {
    for (const SampleCase& c : kSampleCases) {
        const PARAM_KV record = SampleRecord(c);
        // The expected value adds the quote marks that the table leaves out of body.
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
    // Start 10 at row 3 gives channel 12; the custom field naming the ID does not reach the
    // measurement part.
    EXPECT_EQ(FormatSampleMeasurement(record, 3, kModelKv8), "12A+003.5795");
    record.meas_format[2] = kFormatLeft;
    EXPECT_EQ(FormatSampleMeasurement(record, 3, kModelKv8), "3.5795");
    // An unknown format code gives an empty measurement.
    record.meas_format[2] = 200;
    EXPECT_EQ(FormatSampleMeasurement(record, 3, kModelKv8), "");
}

}  // namespace
