// kvctl and setup files where POSIX systems differ: symbolic links.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

TEST(KvctlNew, KeepsAFileThatADanglingLinkNames) {
    CTemp_Dir dir;
    // Writing through the link would create the file it names.
    const std::string link = dir.File("link.vlmw_kv");
    std::filesystem::create_symlink(dir.File("elsewhere.vlmw_kv"), link);
    EXPECT_EQ(RunCommand(KVCTL_PATH, {"new", link}).exit_code, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("elsewhere.vlmw_kv")));
}

}  // namespace
