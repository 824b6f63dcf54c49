#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "setup/param_ops.h"
#include "setup/setup_file.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

CommandResult Kvctl(const std::vector<std::string>& args) {
    return RunCommand(KVCTL_PATH, args);
}

PARAM_KV Kv8Defaults() {
    PARAM_KV record;
    ResetToDefaults(record, kModelKv8);
    return record;
}

// A setup file whose spare header bytes and unused tail hold what a save would not write.
void WriteFile(const std::string& path, const PARAM_KV& record, uint8_t spare = 0) {
    SetupFileImage image = EncodeSetupFile(record);
    for (std::size_t i = 2; i < 16; ++i) {
        image[i] = spare;
    }
    for (std::size_t i = 1040; i < 1680; ++i) {
        image[i] = spare;
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
}

class KvctlDiff : public testing::Test {
protected:
    CTemp_Dir dir_;
    std::string first_ = dir_.File("approved.vlmw_kv");
    std::string second_ = dir_.File("station.vlmw_kv");
};

TEST_F(KvctlDiff, BytesASaveRewritesAnywayDoNotCount) {
    PARAM_KV record = Kv8Defaults();
    record.meas_format[8] = kFormatMux10;  // a save sets the numeric-field flags of row 9
    record.rs232_parse_flags[0] = 0;
    record.chan_label[0][10] = 'X';  // and the terminator of every text field
    WriteFile(first_, record, 0xAA);
    NormalizeParams(record, kModelKv8);
    WriteFile(second_, record);
    const CommandResult result = Kvctl({"diff", first_, second_});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Kvctl({"diff", "--json", first_, second_}).out, "[]\n");
}

TEST_F(KvctlDiff, PrintsOneLineForEachDifference) {
    PARAM_KV record = Kv8Defaults();
    WriteFile(first_, record);
    record.meas_format[1] = kFormatMux10;
    record.host_baud_code = 7;
    WriteFile(second_, record);
    const CommandResult result = Kvctl({"diff", first_, second_});
    EXPECT_EQ(result.exit_code, 1) << result.err;
    EXPECT_EQ(result.out,
              "Host baud rate: 9600 -> 19.2K\n"
              "B  (02)  Meas Format: Right -> MUX10\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(KvctlDiff, JsonHasOneObjectForEachDifference) {
    PARAM_KV record = Kv8Defaults();
    WriteFile(first_, record);
    record.host_baud_code = 7;
    record.meas_format[1] = kFormatMux10;
    record.reserved_block2[0] = 0x41;
    WriteFile(second_, record);
    const CommandResult result = Kvctl({"diff", "--json", first_, second_});
    EXPECT_EQ(result.exit_code, 1) << result.err;
    const nlohmann::json expected = nlohmann::json::parse(R"json([
        {"row": null, "field": "Host baud rate", "offset": 2, "before": "9600", "after": "19.2K"},
        {"row": "B  (02)", "field": "Meas Format", "offset": 178, "before": "Right",
         "after": "MUX10"},
        {"row": null, "field": "Byte 899", "offset": 899, "before": "00", "after": "41"}
    ])json");
    EXPECT_EQ(nlohmann::json::parse(result.out), expected);
}

TEST_F(KvctlDiff, TroubleExitsWithTwoAndNamesIt) {
    WriteFile(first_, Kv8Defaults());
    std::ofstream(second_) << "not a setup";
    const std::string missing = dir_.File("missing.vlmw_kv");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"diff", first_, second_}, InvalidFileMessage(second_)},
        {{"diff", missing, first_}, OpenFailedMessage(missing)},
        {{"diff", first_}, "kvctl: FILE2 is required"},
        {{"diff", first_, first_, first_}, "kvctl: unexpected argument"},
    };
    for (const Case& c : cases) {
        const CommandResult result = Kvctl(c.args);
        EXPECT_EQ(result.exit_code, 2) << c.err;
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

}  // namespace
