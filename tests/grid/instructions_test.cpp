/*
 * Checks InstructionsText, which picks the help text for the selected cell. It decides from the
 * model, row, column and read-only flag, and from that row's gage type and format, and builds the
 * answer from the fragments in instructions_texts.h. It also checks StaticTextDisplay, which turns
 * ampersand markup into the text shown. Each table case sets one row's gage and format on a
 * default record and compares the whole string.
 */
#include <gtest/gtest.h>

#include <string>

#include "grid/grid_layout.h"
#include "grid/instructions.h"
#include "grid_test_records.h"
#include "instructions_texts.h"
#include "setup/code_tables.h"

namespace {

// Turns the first fragment into a std::string so the following + operators concatenate rather than
// add pointers.
std::string S(const char* text) {
    return text;
}

struct InstructionsCase {
    const char* name;
    int model;
    int start_channel;
    int row;
    int column;
    int gage;
    int format;
    bool read_only;
    std::string expected;
};

// The RS-232 help for rows 5 and 6 names both serial channels, which follow the start channel.
// Start 1 gives E (05) and F (06), start 3 gives G and H, and from start 20 the names are plain
// numbers.
std::string Rs232Rows(const char* row5, const char* row6) {
    return S(kRs232Head) + kRs232Serial + kRs232ToConnect + row5 + kRs232And + row6 +
           kRs232Converter + kRs232Tail;
}

// Gage 0 or 7 on row 1 gets the "unused" RS-232 note, while gage 2 or an unknown 9 gets only the
// heading. Format 2 marks the ID and order as unused, format 4 does the same for the label, and a
// column past the last gets no text.
const InstructionsCase kCases[] = {
    {"gage_kv4_row3", kModelKv4, 1, 3, kColGageType, 0, 1, false, S(kGageHead) + kGageKv4},
    {"gage_kv8_row3", kModelKv8, 1, 3, kColGageType, 0, 1, false, S(kGageHead) + kGageKv8},
    {"gage_kv8_row8", kModelKv8, 1, 8, kColGageType, 0, 1, false, S(kGageHead) + kGageKv8},
    {"gage_kv8_row5", kModelKv8, 1, 5, kColGageType, 0, 1, false, S(kGageHead) + kGageKv8Serial},
    {"gage_kv4_row9", kModelKv4, 1, 9, kColGageType, 4, 1, false, S(kGageHead) + kGageExp},
    {"gage_kv8_row9", kModelKv8, 1, 9, kColGageType, 4, 1, false, S(kGageHead) + kGageExp},
    {"rs232_mitutoyo", kModelKv8, 1, 1, kColRs232, 0, 1, true, S(kRs232Head) + kRs232Unused},
    {"rs232_disabled", kModelKv8, 1, 1, kColRs232, 7, 1, true, S(kRs232Head) + kRs232Unused},
    {"rs232_federal", kModelKv8, 1, 1, kColRs232, 2, 1, true, S(kRs232Head)},
    {"rs232_unknown_gage", kModelKv8, 1, 1, kColRs232, 9, 1, true, S(kRs232Head)},
    {"rs232_row5", kModelKv8, 1, 5, kColRs232, 4, 1, false, Rs232Rows("E  (05)", "F  (06)")},
    {"rs232_row6_start3", kModelKv8, 3, 6, kColRs232, 5, 1, true, Rs232Rows("G  (07)", "H  (08)")},
    {"rs232_row5_start20", kModelKv8, 20, 5, kColRs232, 4, 1, false, Rs232Rows("24", "25")},
    {"rs232_row9_chain", kModelKv8, 1, 9, kColRs232, 6, 0, true,
     S(kRs232Head) + kRs232Serial + kRs232Exp + kRs232Tail},
    {"meas_format", kModelKv4, 1, 2, kColMeasFormat, 0, 3, false, S(kMeasFormat)},
    {"id_left", kModelKv8, 1, 2, kColChanId, 0, 0, false, S(kIdHead) + kIdUsed},
    {"id_mux10", kModelKv8, 1, 2, kColChanId, 0, 2, true, S(kIdHead) + kIdUnused},
    {"label_right", kModelKv8, 1, 2, kColChanLabel, 0, 1, false, S(kLabelHead) + kLabelUsed},
    {"label_mig", kModelKv8, 1, 2, kColChanLabel, 0, 4, true, S(kLabelHead) + kLabelUnused},
    {"eop", kModelKv8, 1, 2, kColEopChar, 0, 1, false, S(kEop)},
    {"order_open", kModelKv8, 1, 2, kColOutputOrder, 0, 1, false, S(kOrderHead) + kOrderOpen},
    {"order_mux10", kModelKv8, 1, 2, kColOutputOrder, 0, 2, true, S(kOrderHead) + kOrderMarked},
    {"order_disabled", kModelKv8, 1, 2, kColOutputOrder, 7, 0, true, S(kOrderHead) + kOrderMarked},
    {"read_row9_kv8", kModelKv8, 1, 9, kColReadSwitch, 4, 1, true, S(kReadHead) + kReadKv8},
    {"read_row9_kv4", kModelKv4, 1, 9, kColReadSwitch, 4, 1, true, S(kReadHead) + kReadKv4},
    {"read_row1", kModelKv8, 1, 1, kColReadSwitch, 0, 1, false,
     S(kReadHead) + kReadOpen + kReadRow1 + kReadTail},
    {"read_row2", kModelKv8, 1, 2, kColReadSwitch, 0, 1, false,
     S(kReadHead) + kReadOpen + kReadTail},
    {"sample", kModelKv8, 1, 4, kColSample, 0, 1, true, S(kSample)},
    {"beyond", kModelKv8, 1, 4, 10, 0, 1, true, ""},
};

TEST(InstructionsText, ChoosesTheTextOfEachBranch) {
    for (const InstructionsCase& c : kCases) {
        // The row's gage and format are written at index row - 1, the same row the text is asked
        // for.
        PARAM_KV record = DefaultRecord(c.model, c.start_channel);
        record.gage_type[c.row - 1] = static_cast<uint8_t>(c.gage);
        record.meas_format[c.row - 1] = static_cast<uint8_t>(c.format);
        EXPECT_EQ(InstructionsText(record, c.model, c.row, c.column, c.read_only), c.expected)
            << c.name;
    }
}

// A doubled ampersand shows as one ampersand, and a single one, even at the end, is dropped.
TEST(StaticTextDisplay, ShowsADoubledAmpersandOnce) {
    EXPECT_EQ(StaticTextDisplay("E  (05) && F  (06)"), "E  (05) & F  (06)");
    EXPECT_EQ(StaticTextDisplay("&&&&"), "&&");
    EXPECT_EQ(StaticTextDisplay("&File"), "File");
    EXPECT_EQ(StaticTextDisplay("end&"), "end");
    EXPECT_EQ(StaticTextDisplay("plain"), "plain");
}

}  // namespace
