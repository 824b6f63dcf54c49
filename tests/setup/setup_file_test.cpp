#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "setup/data_folder.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"
#include "support/temp_dir.h"

namespace {

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

PARAM_KV SampleRecord() {
    PARAM_KV record;
    ResetToDefaults(record, kModelKv4);
    record.reserved_block2[7] = 0x77;  // reserved bytes travel unchanged
    record.chan_label[0][0] = 'Q';
    return record;
}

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
    // A named pipe is refused at once instead of waiting for a writer.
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
