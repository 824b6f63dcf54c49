#pragma once

#include <string>

// Shape of the channel grid: row 0 holds the headers, column 0 the row labels; data rows 1-9
// are the record's channel rows and data columns 1-9 its per-channel settings.

inline constexpr int kGridRows = 9;
inline constexpr int kGridColumns = 9;
inline constexpr int kExpansionRow = 9;

enum GridColumn : int {
    kColChannel = 0,
    kColGageType = 1,
    kColRs232 = 2,
    kColMeasFormat = 3,
    kColChanId = 4,
    kColChanLabel = 5,
    kColEopChar = 6,
    kColOutputOrder = 7,
    kColReadSwitch = 8,
    kColSample = 9,
};

// The refresh kind of a plain refresh, as opposed to the column just changed.
inline constexpr int kRefreshPlain = 99;
// The Channel Label editor takes at most this many characters.
inline constexpr int kLabelMaxChars = 10;

// Header of a column 0-9, two lines split at the line break; empty beyond.
const char* ColumnHeader(int column);
// The title of a column on one line: "Channel", "Gage Type", "RS-232 Parameters"...
std::string ColumnTitle(int column);
