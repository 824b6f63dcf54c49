/*
 * Both functions render the same fixed sample value: one through the row's measurement layout
 * alone, the other through the full reading layout built from the given ID and label texts, with
 * separators shown.
 */
#include "grid/sample_output.h"

#include "setup/reading_layout.h"

namespace {

constexpr char kQuote = '"';
constexpr double kSampleValue = 3.5795;

}  // namespace

std::string FormatSampleMeasurement(const PARAM_KV& record, int row, int model) {
    return RenderReading(MeasurementLayout(record, row, model), kSampleValue);
}

std::string FormatSampleOutput(const PARAM_KV& record, int row, int model, std::string_view id_text,
                               std::string_view label_text) {
    const ReadingLayout layout =
        BuildReadingLayout(record, row, model, id_text, label_text, SeparatorStyle::kShown);
    return kQuote + RenderReading(layout, kSampleValue) + kQuote;
}
