// The simulator's read switches: what a press sends, by the channel's read switch.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "../grid/grid_test_records.h"
#include "reading_source.h"
#include "setup/code_tables.h"
#include "setup/text_field.h"

namespace {

using std::chrono::milliseconds;

// Each channel row sends its own number as a label, so a reading says whose it is: "Meas,Rn".
PARAM_KV LabelledRecord() {
    PARAM_KV record = DefaultRecord(kModelKv8);
    for (int row = 1; row <= 9; ++row) {
        record.meas_format[row - 1] = kFormatLeft;
        record.output_order[row - 1] = kOrderMeasLabel;
        SetFieldText(record.chan_label[row - 1], "R" + std::to_string(row));
    }
    return record;
}

// Which rows the readings in `text` came from, in order: "1 2 9".
std::string RowsOf(const std::string& text) {
    std::string rows;
    for (std::size_t at = text.find(",R"); at != std::string::npos; at = text.find(",R", at + 1)) {
        rows += (rows.empty() ? "" : " ") + text.substr(at + 2, 1);
    }
    return rows;
}

struct Step {
    int press_row;  // 0: no press, only time passing
    int at_ms;      // when, from the start
    const char* rows_sent;
};

struct SwitchCase {
    const char* name;
    int read_switch;
    const char* switch_text;
    std::vector<Step> steps;
};

// clang-format off
const SwitchCase kSwitchCases[] = {
    {"single_read",     kReadSingle,      "", {{2, 0, "2"}, {2, 10, "2"}, {0, 500, ""}}},
    {"single_on_all",   kReadSingleOnAll, "", {{2, 0, "1 2 3 4 5 6 7 8 9"}}},
    {"cont_read",       kReadCont,        "", {{2, 0, "2"}, {0, 250, "2 2"}, {2, 260, ""},
                                               {0, 900, ""}}},
    {"cont_on_all",     kReadContOnAll,   "", {{2, 0, "1 2 3 4 5 6 7 8 9"},
                                               {0, 100, "1 2 3 4 5 6 7 8 9"}, {2, 150, ""},
                                               {0, 400, ""}}},
    {"custom_sequence", kReadCustom,      "ApBwC", {{2, 0, "1"}, {2, 10, "2"}, {0, 300, ""},
                                                    {0, 510, "3"}, {2, 600, "1"}}},
    {"custom_ignores_press_while_waiting", kReadCustom, "AwB", {{2, 0, "1"}, {2, 100, ""},
                                                                {0, 500, "2"}}},
    {"expansion_row_reads_once", kReadContOnAll, "", {{9, 0, "9"}, {0, 300, ""}}},
};
// clang-format on

TEST(SimulatorReadSwitch, APressSendsWhatTheReadSwitchSays) {
    const auto start = SimClock::now();
    for (const SwitchCase& c : kSwitchCases) {
        PARAM_KV record = LabelledRecord();
        record.read_switch[1] = static_cast<uint8_t>(c.read_switch);
        SetFieldText(record.read_switch_text[1], c.switch_text);
        CReading_Source source(record, false, 1.0);
        for (const Step& step : c.steps) {
            const auto now = start + milliseconds(step.at_ms);
            std::string sent = source.Due(now);
            if (step.press_row != 0) {
                sent += source.Press(step.press_row, now);
            }
            EXPECT_EQ(RowsOf(sent), step.rows_sent) << c.name << " at " << step.at_ms;
        }
    }
}

TEST(SimulatorReadSwitch, CommandToHostSendsItsBytes) {
    PARAM_KV record = LabelledRecord();
    record.read_switch[0] = kReadCmdToHost;
    SetFieldText(record.read_switch_text[0], "\x1bP\r");
    CReading_Source source(record, false, 1.0);
    EXPECT_EQ(source.Press(1, SimClock::now()), "\x1bP\r");
    EXPECT_EQ(source.ReadingsMade(), 0u);
}

TEST(SimulatorReadSwitch, DisabledAndChainedChannelsSendNothing) {
    PARAM_KV record = LabelledRecord();
    record.gage_type[1] = kGageDisabled;
    record.gage_type[8] = kGageChain;
    record.read_switch[0] = kReadSingleOnAll;
    CReading_Source source(record, false, 1.0);
    EXPECT_EQ(RowsOf(source.Press(2, SimClock::now())), "");
    EXPECT_EQ(RowsOf(source.Press(1, SimClock::now())), "1 3 4 5 6 7 8");
    std::string flood;
    for (int k = 0; k < 14; ++k) {
        flood += source.NextInTurn();
    }
    EXPECT_EQ(RowsOf(flood), "1 3 4 5 6 7 8 1 3 4 5 6 7 8");
}

TEST(SimulatorReadSwitch, ValuesWanderCloseToTheNominal) {
    PARAM_KV record = DefaultRecord(kModelKv8);
    record.meas_format[0] = kFormatLeft;
    CReading_Source source(record, false, 25.4);
    double low = 1e9;
    double high = -1e9;
    for (int k = 0; k < 2000; ++k) {
        const double value = std::stod(source.Press(1, SimClock::now()));
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_GT(high - low, 0.0);  // it moves
    EXPECT_GT(low, 25.39);
    EXPECT_LT(high, 25.41);
}

}  // namespace
