#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "setup/code_tables.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"
#include "setup/text_field.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

CommandResult Kvctl(const std::vector<std::string>& args) {
    return RunCommand(KVCTL_PATH, args);
}

const char* kTitles =
    "Channel\tGage Type\tRS-232 Parameters\tMeas Format\tChannel ID\tChannel Label\tEOP Char\t"
    "Output Order\tRead Switch\tSample Output\n";

std::string Saved(CTemp_Dir& dir, const PARAM_KV& record) {
    const std::string path = dir.File("setup.vlmw_kv");
    EXPECT_TRUE(WriteSetupFile(path, record));
    return path;
}

TEST(KvctlShow, TsvOfTheDefaultKv4ShowsItsFiveRows) {
    CTemp_Dir dir;
    PARAM_KV record;
    ResetToDefaults(record, kModelKv4);
    const CommandResult result = Kvctl({"show", "--tsv", Saved(dir, record)});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const std::string mitutoyo = "\tMitutoyo\t\tRight\t\t\tCR\tMeas\tSingle Read\t\"    3.5795\"\n";
    EXPECT_EQ(result.out, std::string(kTitles) + "A  (01)" + mitutoyo + "B  (02)" + mitutoyo +
                              "C  (03)" + mitutoyo + "D  (04)" + mitutoyo +
                              "E  (05)  (Exp Port)\tRS-232\t9600 @ N-8-1\tRight\t\t\tCR\tMeas\t\t"
                              "\"    3.5795\"\n");
    EXPECT_EQ(result.err, "");
}

TEST(KvctlShow, TsvAppliesTheConsistencyRulesOfTheFilesModel) {
    CTemp_Dir dir;
    PARAM_KV record;
    ResetToDefaults(record, kModelKv8);
    record.start_channel = 19;
    record.chan_id_kind[0] = kChanIdLetter;  // no letters from 19 on
    record.output_order[0] = kOrderIdMeas;
    record.meas_format[8] = kFormatMig;  // channel 27 cannot be MIG
    record.gage_type[1] = kGageRs232;    // a serial type on a row without a slot
    record.rs232_baud_code[0] = 10;
    SetFieldText(record.chan_label[2], "a\tb");
    record.output_order[2] = kOrderLabelMeas;
    record.read_switch[3] = kReadCustom;
    SetFieldText(record.read_switch_text[3], "ABCDEFGHIJ");
    const CommandResult result = Kvctl({"show", "--tsv", Saved(dir, record)});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::string tail = "\tRight\t\t\tCR\tMeas\tSingle Read\t\"    3.5795\"\n";
    EXPECT_EQ(result.out,
              std::string(kTitles) +
                  "19\tMitutoyo\t\tRight\t19\t\tCR\tChan ID, Meas\tSingle Read\t\"19,    3.5795\"\n"
                  "20\tRS-232\t" +
                  tail +
                  "21\tMitutoyo\t\tRight\t\ta{Tab}b\tCR\tChan Label, Meas\tSingle Read\t"
                  "\"a{Tab}b,    3.5795\"\n"
                  "22\tMitutoyo\t\tRight\t\t\tCR\tMeas\tCustom: ABCDEFG...\t\"    3.5795\"\n"
                  "23\tMitutoyo\t" +
                  tail + "24\tMitutoyo\t" + tail + "25\tMitutoyo\t" + tail + "26\tMitutoyo\t" +
                  tail +
                  "27  (Exp Port)\tRS-232\t??? @ N-8-1\tRight\t\t\tCR\tMeas\t\t\"    3.5795\"\n");
}

TEST(KvctlShow, TableHasASummaryAndAlignedColumns) {
    CTemp_Dir dir;
    PARAM_KV record;
    ResetToDefaults(record, kModelKv8);
    record.host_baud_code = 7;
    record.host_comm_code = 1;
    record.start_channel = 5;
    const CommandResult result = Kvctl({"show", Saved(dir, record)});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out.find("Model:            Kv8 (8+1 ports)\n"
                              "Host link:        19.2K @ E-7-1\n"
                              "Starting channel: E   (05)\n\n"
                              "Channel              Gage Type  RS-232 Parameters  "),
              0u)
        << result.out;
    EXPECT_NE(result.out.find("\nE  (05)              Mitutoyo                      Right  "),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\nM  (13)  (Exp Port)  RS-232     9600 @ N-8-1       Right  "),
              std::string::npos)
        << result.out;
}

TEST(KvctlShow, RejectsBadFilesAndBadUsage) {
    CTemp_Dir dir;
    const std::string bad = dir.File("bad.vlmw_kv");
    std::ofstream(bad) << "not a setup";
    CommandResult result = Kvctl({"show", "--tsv", bad});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Invalid Tallwyn Kv setup file:     \n\n" + bad + "     \n");
    result = Kvctl({"show", dir.File("missing")});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("Unable to open"), std::string::npos);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"show"},
                                               {"show", "--tsv"},
                                               {"show", "--csv", bad},
                                               {"show", bad, bad},
                                               {"show", "--json", "--tsv", bad}}) {
        EXPECT_EQ(Kvctl(args).exit_code, 2) << ::testing::PrintToString(args);
    }
}

}  // namespace
