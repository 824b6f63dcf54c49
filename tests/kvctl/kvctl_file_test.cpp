#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "setup/param_ops.h"
#include "setup/setup_file.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

CommandResult Kvctl(const std::vector<std::string>& args) {
    return RunCommand(KVCTL_PATH, args);
}

TEST(KvctlNew, WritesTheDefaultSetupOfTheModel) {
    CTemp_Dir dir;
    for (const auto& [option, model] : {std::pair{"kv4", kModelKv4}, std::pair{"kv8", kModelKv8}}) {
        const std::string path = dir.File(std::string(option) + ".vlmw_kv");
        ASSERT_EQ(Kvctl({"new", "--model", option, path}).exit_code, 0);
        PARAM_KV expected;
        ResetToDefaults(expected, model);
        PARAM_KV read;
        ASSERT_EQ(ReadSetupFile(path, read), SetupReadResult::kAccepted);
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << option;
    }
    const std::string plain = dir.File("plain.vlmw_kv");
    ASSERT_EQ(Kvctl({"new", plain}).exit_code, 0);
    PARAM_KV read;
    ASSERT_EQ(ReadSetupFile(plain, read), SetupReadResult::kAccepted);
    EXPECT_EQ(read.model_code, kModelKv8);
}

// The default Kv4 file, written out from the layout tables byte by byte.
std::vector<uint8_t> ExpectedDefaultKv4File() {
    std::vector<uint8_t> file(1696, 0);
    file[0] = 16;
    uint8_t* record = file.data() + 16;
    record[0] = 100;  // param_header
    record[2] = 5;    // host link 9600 N-8-1
    for (int slot = 0; slot < 3; ++slot) {
        record[4 + slot] = 5;    // 9600
        record[10 + slot] = 2;   // end at a character
        record[13 + slot] = 13;  // CR
        record[19 + slot] = 10;  // 100 ms gap
        record[22 + slot] = 24;  // numeric field with a decimal point
        record[25 + 2 * slot] = 1;
        record[31 + 2 * slot] = 50;
        record[106 + slot] = 1;  // DTR high
        record[109 + slot] = 50;
    }
    record[166] = 1;  // start channel; model_code 0 is the Kv4
    for (int row = 0; row < 9; ++row) {
        record[168 + row] = row == 8 ? 4 : 0;  // Mitutoyo, row 9 RS-232
        record[177 + row] = 1;                 // Right
        record[294 + row] = 1;                 // CR
        record[312 + 21 * row] = 1;            // custom field 1: measurement
    }
    const std::string mark = "End-of-file mark";
    std::copy(mark.begin(), mark.end(), file.begin() + 1680);
    return file;
}

TEST(KvctlNew, TheKv4FileIsByteExact) {
    CTemp_Dir dir;
    const std::string path = dir.File("kv4.vlmw_kv");
    ASSERT_EQ(Kvctl({"new", "--model", "kv4", path}).exit_code, 0);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, ExpectedDefaultKv4File());
}

TEST(KvctlNew, ReportsASaveFailure) {
    const CommandResult result = Kvctl({"new", "/nonexistent-folder/a.vlmw_kv"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err,
              "Unable to save the Tallwyn Kv setup parameters in the file:     \n\n"
              "/nonexistent-folder/a.vlmw_kv     \n");
}

TEST(KvctlCheck, AcceptsAndRejectsWithTheUsersMessages) {
    CTemp_Dir dir;
    const std::string good = dir.File("good.vlmw_kv");
    ASSERT_EQ(Kvctl({"new", good}).exit_code, 0);
    EXPECT_EQ(Kvctl({"check", good}).exit_code, 0);

    const std::string bad = dir.File("bad.vlmw_kv");
    std::ofstream(bad) << "not a setup";
    CommandResult result = Kvctl({"check", bad});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "Invalid Tallwyn Kv setup file:     \n\n" + bad + "     \n");

    result = Kvctl({"check", dir.File("missing")});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "Unable to open the Tallwyn Kv setup parameters in the file:     \n\n" +
                              dir.File("missing") + "     \n");
}

TEST(Kvctl, WrongUsageExitsTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},        {"frobnicate"},      {"new"}, {"new", "--model", "kv9", "a"}, {"new", "--model"},
        {"check"}, {"check", "a", "b"},
    };
    for (const auto& args : cases) {
        const CommandResult result = Kvctl(args);
        EXPECT_EQ(result.exit_code, 2) << ::testing::PrintToString(args);
        EXPECT_NE(result.err.find("usage:"), std::string::npos);
    }
}

}  // namespace
