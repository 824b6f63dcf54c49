#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "grid/grid_cells.h"
#include "report/setup_report.h"
#include "setup/param_ops.h"
#include "setup/record_digest.h"
#include "setup/text_field.h"

namespace {

std::vector<std::string> Titles(const SetupReport& report) {
    std::vector<std::string> titles;
    for (const ReportSection& section : report.sections) {
        titles.push_back(section.title);
    }
    return titles;
}

std::string Value(const std::vector<ReportLine>& lines, const std::string& name) {
    for (const ReportLine& line : lines) {
        if (line.name == name) {
            return line.value;
        }
    }
    return "<missing " + name + ">";
}

// A Kv8 setup with every kind of section the report has.
PARAM_KV StationSetup() {
    PARAM_KV record;
    ResetToDefaults(record, kModelKv8);
    record.output_order[0] = kOrderCustom;
    record.custom_fields[0][1] = kFieldChanId;
    record.chan_id_kind[0] = kChanIdLetter;
    record.read_switch[0] = kReadCmdToHost;
    SetFieldText(record.read_switch_text[0], "\x1bP\r");
    record.read_switch[1] = kReadCustom;
    SetFieldText(record.read_switch_text[1], "ABpw");
    record.gage_type[4] = kGageRs232Opto;
    ApplyOptoPreset(record, 1);
    SetFieldText(record.rs232_read_cmd[0], "?\r");
    SetFieldText(record.chan_label[2], "Bore 2");
    return record;
}

TEST(SetupReport, HoldsTheHeadingTheGridAsShownAndEverySection) {
    const PARAM_KV record = StationSetup();
    const SetupReport report =
        BuildSetupReport(record, kModelKv8,
                         {"Tallwyn Kv Interface Setup 1.1", "/shop/line 4/station.vlmw_kv", "now"});
    EXPECT_EQ(Value(report.heading, "File"), "station.vlmw_kv");
    EXPECT_EQ(Value(report.heading, "Path"), "/shop/line 4/station.vlmw_kv");
    EXPECT_EQ(Value(report.heading, "Host link"), "9600 @ N-8-1");
    EXPECT_EQ(Value(report.heading, "Starting channel"), "A   (01)");
    EXPECT_EQ(Value(report.heading, "SHA-256 of the record"), RecordSha256(record));

    ASSERT_EQ(report.grid.size(), 9u);
    for (int row = 1; row <= 9; ++row) {
        const GridRowCells cells = RowCells(record, row, kModelKv8);
        EXPECT_EQ(report.grid[row - 1],
                  std::vector<std::string>(cells.text.begin(), cells.text.end()));
    }
    EXPECT_EQ(report.grid_titles.front(), "Channel");
    EXPECT_EQ(report.grid_titles.back(), "Sample Output");

    EXPECT_EQ(Titles(report),
              (std::vector<std::string>{"E  (05): RS-232 Opto settings",
                                        "I  (09)  (Exp Port): RS-232 settings",
                                        "A  (01): Custom output order", "A  (01): Command to host",
                                        "B  (02): Custom read sequence"}));
    EXPECT_EQ(Value(report.sections[0].lines, "Baud rate"), "4800");
    EXPECT_EQ(Value(report.sections[0].lines, "Read command mode"),
              "Set handshake low for 200 msec");
    EXPECT_EQ(Value(report.sections[1].lines, "Read command"), "?{CR}");
    EXPECT_EQ(Value(report.sections[1].lines, "Match string"), "(none)");
    EXPECT_EQ(Value(report.sections[2].lines, "Output order fields"),
              "Measure Format, Channel ID, Do not used this field");
    EXPECT_EQ(Value(report.sections[3].lines, "Host computer command"), "{Esc}P{CR}");
    EXPECT_EQ(Value(report.sections[4].lines, "Custom read sequence"), "ABpw");
}

// Rows the model hides are not printed, nor their settings; the record is not changed.
TEST(SetupReport, FollowsTheModel) {
    PARAM_KV record = StationSetup();
    record.model_code = kModelKv4;
    record.meas_format[2] = kFormatMux10;  // the grid's rules clear the label of row 3
    const PARAM_KV before = record;
    const SetupReport report = BuildSetupReport(record, kModelKv4, {"p", "", "now"});
    EXPECT_EQ(Value(report.heading, "File"), "(not saved)");
    ASSERT_EQ(report.grid.size(), 5u);
    EXPECT_EQ(report.grid[4][0], "E  (05)  (Exp Port)");
    EXPECT_EQ(report.grid[2][5], "");
    EXPECT_EQ(Titles(report).front(), "E  (05)  (Exp Port): RS-232 settings");
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

}  // namespace
