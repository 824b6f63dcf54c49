#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "setup/data_folder.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"
#include "setup_file_fixtures.h"
#include "support/temp_dir.h"

namespace {

TEST(SetupFile, WritesTheExactFormat) {
    CTemp_Dir dir;
    const std::string path = dir.File("a.vlmw_kv");
    const PARAM_KV record = SampleRecord();
    ASSERT_TRUE(WriteSetupFile(path, record));
    const std::vector<uint8_t> bytes = FileBytes(path);
    ASSERT_EQ(bytes.size(), 1696u);
    EXPECT_EQ(bytes[0], 16);
    EXPECT_EQ(bytes[1], 0);
    for (int i = 2; i < 16; ++i) EXPECT_EQ(bytes[i], 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 16, &record, 1024), 0);
    for (int i = 1040; i < 1680; ++i) EXPECT_EQ(bytes[i], 0);
    EXPECT_EQ(std::string(bytes.begin() + 1680, bytes.end()), "End-of-file mark");

    PARAM_KV back;
    ASSERT_EQ(ReadSetupFile(path, back), SetupReadResult::kAccepted);
    EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0);
}

TEST(SetupFile, RejectsInvalidFilesWithoutTouchingTheRecord) {
    CTemp_Dir dir;
    const std::string path = dir.File("a.vlmw_kv");
    ASSERT_TRUE(WriteSetupFile(path, SampleRecord()));
    const std::vector<uint8_t> good = FileBytes(path);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"1695 bytes", {good.begin(), good.end() - 1}});
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    cases.push_back({"1697 bytes", longer});
    std::vector<uint8_t> head = good;
    head[1] = 1;  // 272
    cases.push_back({"head 272", head});
    std::vector<uint8_t> mark = good;
    mark[1680] = 'e';
    cases.push_back({"end mark case", mark});
    cases.push_back({"1000 bytes", std::vector<uint8_t>(1000, 0)});
    cases.push_back({"empty", {}});

    for (const Case& c : cases) {
        PutBytes(path, c.bytes);
        PARAM_KV record;
        std::memset(&record, 0x3C, sizeof record);
        EXPECT_EQ(ReadSetupFile(path, record), SetupReadResult::kInvalid) << c.name;
        for (std::size_t i = 0; i < sizeof record; ++i) {
            ASSERT_EQ(reinterpret_cast<uint8_t*>(&record)[i], 0x3C) << c.name;
        }
    }

    std::vector<uint8_t> padded = good;  // bytes 2-15 and 1040-1679 are not examined
    padded[5] = 9;
    padded[1500] = 9;
    PutBytes(path, padded);
    PARAM_KV record;
    EXPECT_EQ(ReadSetupFile(path, record), SetupReadResult::kAccepted);
}

TEST(SetupFile, CannotOpenIsToldApart) {
    CTemp_Dir dir;
    PARAM_KV record;
    EXPECT_EQ(ReadSetupFile(dir.File("missing.vlmw_kv"), record), SetupReadResult::kCannotOpen);
    EXPECT_EQ(ReadSetupFile(dir.Path().string(), record), SetupReadResult::kCannotOpen);
}

TEST(SetupFile, MessagesCarryThePath) {
    EXPECT_EQ(
        SaveFailedMessage("/x/a.vlmw_kv"),
        "Unable to save the Tallwyn Kv setup parameters in the file:     \n\n/x/a.vlmw_kv     ");
    EXPECT_EQ(OpenFailedMessage("a"),
              "Unable to open the Tallwyn Kv setup parameters in the file:     \n\na     ");
    EXPECT_EQ(InvalidFileMessage("a"), "Invalid Tallwyn Kv setup file:     \n\na     ");
}

TEST(DataFileFolder, IsTheTextBeforeTheLastSeparator) {
    EXPECT_EQ(DataFileFolderOf("/home/u/setups/a.vlmw_kv"), "/home/u/setups");
    EXPECT_EQ(DataFileFolderOf("a.vlmw_kv"), "");
    EXPECT_EQ(DataFileFolderOf("/a.vlmw_kv"), "");
    CMemory_Settings_Store settings;
    StoreDataFileFolder(settings, "/tmp/x/a.vlmw_kv");
    EXPECT_EQ(StoredDataFileFolder(settings), "/tmp/x");
}

}  // namespace
