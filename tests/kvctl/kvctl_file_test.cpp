#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "setup/param_ops.h"
#include "setup/setup_file.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

CommandResult Kvctl(const std::vector<std::string>& args) { return RunCommand(KVCTL_PATH, args); }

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
        {}, {"frobnicate"}, {"new"}, {"new", "--model", "kv9", "a"}, {"new", "--model"},
        {"check"}, {"check", "a", "b"},
    };
    for (const auto& args : cases) {
        const CommandResult result = Kvctl(args);
        EXPECT_EQ(result.exit_code, 2) << ::testing::PrintToString(args);
        EXPECT_NE(result.err.find("usage:"), std::string::npos);
    }
}

}  // namespace
