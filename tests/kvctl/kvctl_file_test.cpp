#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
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
              "/nonexistent-folder/a.vlmw_kv     \n"
              "kvctl: /nonexistent-folder/a.vlmw_kv: No such file or directory\n");
}

// The reason under the message, also where the failing call leaves none of its own.
TEST(KvctlNew, NamesTheReasonOfASaveFailure) {
    CTemp_Dir dir;
    const std::string folder = dir.File("folder.vlmw_kv");
    std::filesystem::create_directory(folder);
    struct Case {
        std::string path;
        std::string reason;
    };
    for (const Case& c : {Case{dir.File("none/a.vlmw_kv"), "No such file or directory"},
                          Case{folder, "not a regular file"}}) {
        const CommandResult result = Kvctl({"new", "--force", c.path});
        EXPECT_EQ(result.exit_code, 1) << c.path;
        EXPECT_TRUE(result.err.starts_with(SaveFailedMessage(c.path) + "\n")) << result.err;
        EXPECT_TRUE(result.err.ends_with("\nkvctl: " + c.path + ": " + c.reason + "\n"))
            << result.err;
    }
}

TEST(KvctlNew, KeepsAnExistingFileUnlessForced) {
    CTemp_Dir dir;
    const std::string path = dir.File("kept.vlmw_kv");
    std::ofstream(path) << "earlier contents";
    CommandResult result = Kvctl({"new", path});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "kvctl: " + path + ": the file exists; --force replaces it\n");
    PARAM_KV read;
    EXPECT_EQ(ReadSetupFile(path, read), SetupReadResult::kInvalid);

    for (const char* force : {"--force", "-f"}) {
        std::ofstream(path) << "earlier contents";
        result = Kvctl({"new", force, "--model", "kv4", path});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        ASSERT_EQ(ReadSetupFile(path, read), SetupReadResult::kAccepted) << force;
        EXPECT_EQ(read.model_code, kModelKv4);
    }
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
                              dir.File("missing") + "     \nkvctl: " + dir.File("missing") +
                              ": No such file or directory\n");

    // A folder opens, but is no file to read.
    result = Kvctl({"check", dir.Path().string()});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("\nkvctl: " + dir.Path().string() + ": not a regular file\n"),
              std::string::npos)
        << result.err;
}

// Each usage error names what was wrong, then shows the usage of the command.
TEST(Kvctl, WrongUsageExitsTwoAndSaysWhy) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
        std::string usage;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{},                              "no command given",               "kvctl [OPTIONS] COMMAND"},
        {{"frobnicate"},                  "unknown command 'frobnicate'",   "kvctl [OPTIONS] COMMAND"},
        {{"--frob"},                      "unknown option '--frob'",        "kvctl [OPTIONS] COMMAND"},
        {{"new"},                         "FILE is required",               "kvctl new [OPTIONS] FILE"},
        {{"new", "--model", "kv9", "a"},  "--model: kv9 not in {kv4,kv8}",  "kvctl new [OPTIONS] FILE"},
        {{"new", "--model"},              "--model",                        "kvctl new [OPTIONS] FILE"},
        {{"new", ""},                     "FILE is empty",                  "kvctl new [OPTIONS] FILE"},
        {{"check"},                       "FILE is required",               "kvctl check [OPTIONS] FILE"},
        {{"check", "a", "b"},             "unexpected argument 'b'",        "kvctl check [OPTIONS] FILE"},
        {{"check", "--frob", "a"},        "unknown option '--frob'",        "kvctl check [OPTIONS] FILE"},
        {{"check", "-x.vlmw_kv"},         "unknown option '-x.vlmw_kv'",    "kvctl check [OPTIONS] FILE"},
        {{"check", "a", "--", "b"},       "unexpected argument 'b'",        "kvctl check [OPTIONS] FILE"},
        {{"show", "--", "-x", "--tsv"},   "unexpected argument '--tsv'",    "kvctl show [OPTIONS] FILE"},
        {{"ports", "extra"},              "unexpected argument 'extra'",    "kvctl ports [OPTIONS]"},
        {{"help", "frobnicate"},          "unknown command 'frobnicate'",   "kvctl help [OPTIONS] [COMMAND]"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const CommandResult result = Kvctl(c.args);
        const std::string name = ::testing::PrintToString(c.args);
        EXPECT_EQ(result.exit_code, 2) << name;
        EXPECT_EQ(result.out, "") << name;
        EXPECT_EQ(result.err.find("kvctl: "), 0u) << name << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << name << result.err;
        EXPECT_NE(result.err.find("\nusage: " + c.usage + "\n"), std::string::npos)
            << name << result.err;
    }
}

// Help goes to standard output and ends well; a command's help shows its options.
TEST(Kvctl, HelpAndVersion) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> shown;
    };
    const std::vector<std::string> all_commands = {"usage: kvctl [OPTIONS] COMMAND",
                                                   "new",
                                                   "check",
                                                   "show",
                                                   "ports",
                                                   "find",
                                                   "read",
                                                   "send",
                                                   "help"};
    // clang-format off
    const std::vector<Case> cases = {
        {{"--help"},             all_commands},
        {{"-h"},                 all_commands},
        {{"help"},               all_commands},
        {{"help", "new"},        {"usage: kvctl new [OPTIONS] FILE", "--model", "--force"}},
        {{"new", "--help"},      {"usage: kvctl new [OPTIONS] FILE", "--model", "--force"}},
        {{"show", "-h"},         {"usage: kvctl show [OPTIONS] FILE", "--tsv"}},
        {{"help", "ports"},      {"usage: kvctl ports [OPTIONS]", "--tsv"}},
        {{"find", "--help"},     {"usage: kvctl find [OPTIONS]", "--model", "--tsv"}},
        {{"help", "send"},       {"usage: kvctl send [OPTIONS] FILE", "--model"}},
        {{"help", "help"},       {"usage: kvctl help [OPTIONS] [COMMAND]"}},
        {{"--version"},          {"kvctl " KV_VERSION "\n"}},
        {{"check", "--version"}, {"kvctl " KV_VERSION "\n"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const CommandResult result = Kvctl(c.args);
        const std::string name = ::testing::PrintToString(c.args);
        EXPECT_EQ(result.exit_code, 0) << name;
        EXPECT_EQ(result.err, "") << name;
        for (const std::string& part : c.shown) {
            EXPECT_NE(result.out.find(part), std::string::npos) << name << ": " << part;
        }
    }
}

}  // namespace
