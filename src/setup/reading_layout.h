#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/param_kv.h"

// The shape of the text that the interface sends for one reading of a row: literal pieces
// (the ID, the label, separators, the fixed parts of MUX10, SM Print and MIG) around the
// measured value. The sample output renders it with the sample value; the reading decoder
// matches received packets against it.

// How a value is written in its place.
enum class ValueStyle {
    kLeft,   // Left: leading blanks removed, variable length ("3.5795")
    kRight,  // Right and SM Print: right justified in 10 characters ("    3.5795")
    kMux10,  // signed, three integer digits ("+003.5795")
    kMig,    // signed, two integer digits ("+03.5795")
};

struct LayoutPiece {
    bool is_value = false;
    ValueStyle style = ValueStyle::kLeft;  // for a value
    std::string text;                      // for a literal
};

// How the custom separator tab appears: as the byte on the line, or as "{Tab}" in the sample.
enum class SeparatorStyle { kSent, kShown };

struct ReadingLayout {
    std::vector<LayoutPiece> pieces;
    // The text names its channel: a non-empty ID or label, or the channel number that the
    // fixed formats carry.
    bool names_channel = false;
};

// Decimal places of every value the formats write.
inline constexpr int kValueDecimals = 4;
// Width of the Right field.
inline constexpr std::size_t kRightFieldWidth = 10;

// The measurement part alone, by the row's measurement format; no pieces for an unknown one.
ReadingLayout MeasurementLayout(const PARAM_KV& record, int row, int model);
// The whole text of a reading, without the end-of-packet character. The ID and label texts
// are those the row's cells show.
ReadingLayout BuildReadingLayout(const PARAM_KV& record, int row, int model,
                                 std::string_view id_text, std::string_view label_text,
                                 SeparatorStyle separators);

// A value as the style writes it, independent of the locale.
std::string FormatReadingValue(ValueStyle style, double value);
std::string RenderReading(const ReadingLayout& layout, double value);
