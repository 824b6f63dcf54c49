// Saving and reading setup files where POSIX systems differ: full disks, devices, named pipes
// and symbolic links.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "setup/setup_file.h"
#include "setup_file_fixtures.h"
#include "support/temp_dir.h"

namespace {

TEST(SetupFile, ANamedPipeIsRefusedAtOnce) {
    CTemp_Dir dir;
    PARAM_KV record;
    // Instead of waiting for a writer.
    const std::string pipe = dir.File("pipe.vlmw_kv");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(ReadSetupFile(pipe, record), SetupReadResult::kCannotOpen);
}

TEST(SetupFile, ASaveThatFailsMidwayLeavesThePreviousFileIntact) {
    CTemp_Dir dir;
    const std::string path = dir.File("keep.vlmw_kv");
    ASSERT_TRUE(WriteSetupFile(path, SampleRecord()));
    const std::vector<uint8_t> before = FileBytes(path);

    // A file-size limit fails the write after 1000 bytes, as a full disk would, even for root.
    struct rlimit old_limit {};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit small = old_limit;
    small.rlim_cur = 1000;
    const auto old_handler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    PARAM_KV other;
    ResetToDefaults(other, kModelKv8);
    const bool saved = WriteSetupFile(path, other);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1)
        << "the temporary file is removed";
}

TEST(SetupFile, RefusesTargetsItCannotReplace) {
    CTemp_Dir dir;
    EXPECT_FALSE(WriteSetupFile("/dev/full", SampleRecord()));
    EXPECT_FALSE(WriteSetupFile(dir.Path().string(), SampleRecord()));
    EXPECT_FALSE(WriteSetupFile(dir.File("no-such-folder/a.vlmw_kv"), SampleRecord()));
}

TEST(SetupFile, SavingThroughALinkKeepsTheLink) {
    CTemp_Dir dir;
    const std::string target = dir.File("real.vlmw_kv");
    const std::string link = dir.File("link.vlmw_kv");
    ASSERT_TRUE(WriteSetupFile(target, SampleRecord()));
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(WriteSetupFile(link, SampleRecord()));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

}  // namespace
