// The simulator formats readings from the description of the interface's output, on its own;
// the program decodes them over the sample output's layout. Each is checked against the other.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../grid/grid_test_records.h"
#include "grid/grid_cells.h"
#include "grid/sample_output.h"
#include "reading_source.h"
#include "readings/reading_decoder.h"
#include "setup/channel_id.h"
#include "setup/code_tables.h"
#include "setup/control_notation.h"
#include "setup/cp1252.h"
#include "setup/param_ops.h"
#include "setup/text_field.h"

namespace {

constexpr double kSampleValue = 3.5795;

// Every combination of format, order, ID kind, separator and a spread of custom fields, on
// one row of either model.
std::vector<PARAM_KV> Variations(int model, int row) {
    std::vector<PARAM_KV> records;
    const int fields[][3] = {{1, 0, 0}, {2, 1, 3}, {3, 2, 1}, {1, 0, 3}, {0, 1, 0}, {2, 3, 0}};
    for (int format = 0; format <= 4; ++format) {
        for (int order = 0; order <= 6; ++order) {
            for (int id = 0; id <= 2; ++id) {
                for (int separator = 0; separator <= 2; ++separator) {
                    for (const auto& field : fields) {
                        PARAM_KV record = DefaultRecord(model);
                        const int i = row - 1;
                        record.meas_format[i] = static_cast<uint8_t>(format);
                        record.output_order[i] = static_cast<uint8_t>(order);
                        record.chan_id_kind[i] = static_cast<uint8_t>(id);
                        record.custom_separator[i] = static_cast<uint8_t>(separator);
                        for (int k = 0; k < 3; ++k) {
                            record.custom_fields[i][k] = static_cast<uint8_t>(field[k]);
                        }
                        SetFieldText(record.chan_label[i], "Bore 2");
                        ApplyConsistencyRules(record, row, model);
                        records.push_back(record);
                    }
                }
            }
        }
    }
    return records;
}

TEST(SimulatorReadings, AtTheSampleValueMatchTheSampleOutput) {
    for (const int model : {kModelKv4, kModelKv8}) {
        for (const int row : {1, 3, 9}) {
            for (const PARAM_KV& record : Variations(model, row)) {
                const std::string sample =
                    FormatSampleOutput(record, row, model, ChanIdText(record, row, model),
                                       Cp1252ToUtf8(FieldText(record.chan_label[row - 1])));
                const std::string body = sample.substr(1, sample.size() - 2);
                EXPECT_EQ(SimReadingText(record, model == kModelKv4, row, kSampleValue),
                          DecodeControlText(body, NulPolicy::NulKept) + "\r")
                    << "model " << model << " row " << row << " sample " << sample;
            }
        }
    }
}

TEST(SimulatorReadings, DecodeToTheirChannelAndValue) {
    const double values[] = {0.0, 1.25, -0.0042, 42.1234};
    // The other rows send Right, Meas: none of them names itself.
    for (const PARAM_KV& record : Variations(kModelKv8, 3)) {
        const std::vector<ChannelPattern> patterns = ChannelPatterns(record, kModelKv8);
        const ReadingLayout& layout = patterns[2].layout;
        const bool carries_value = std::any_of(layout.pieces.begin(), layout.pieces.end(),
                                               [](const LayoutPiece& p) { return p.is_value; });
        for (const double value : values) {
            const std::string text = SimReadingText(record, false, 3, value);
            const DecodedPacket packet = DecodePacket(patterns, text);
            ASSERT_FALSE(packet.raw) << EncodeControlText(text);
            EXPECT_EQ(packet.row, layout.names_channel ? 3 : 0) << EncodeControlText(text);
            EXPECT_EQ(packet.has_value, carries_value) << EncodeControlText(text);
            if (carries_value) {
                EXPECT_DOUBLE_EQ(packet.value, value) << EncodeControlText(text);
            }
        }
    }
}

}  // namespace
