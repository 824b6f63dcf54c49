// What a send puts on the wire follows the record's rules: every setup file of the fuzz corpus
// that the reader accepts goes to kvsim, normalised as a send does it, and comes back unchanged.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "comm/kv_protocol.h"
#include "comm/kvsim_fixture.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(FUZZ_CORPUS_DIR "/setup_file")) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// One kvsim for all files: each send moves it to the host link that the setup names.
TEST_F(KvsimTest, EveryAcceptedCorpusFileGoesToTheInterfaceAndComesBackUnchanged) {
    StartKvsim({});
    PortSettings link{kPort, 9600, 'N', 8, 1};
    int sent = 0;
    for (const fs::path& file : CorpusFiles()) {
        SCOPED_TRACE(file.filename().string());
        PARAM_KV record{};
        if (ReadSetupFile(file.string(), record) != SetupReadResult::kAccepted) {
            continue;
        }
        NormalizeParams(record, record.model_code == kModelKv4 ? kModelKv4 : kModelKv8);
        // The record on the wire would itself be accepted as a file.
        const SetupFileImage image = EncodeSetupFile(record);
        PARAM_KV decoded{};
        ASSERT_TRUE(DecodeSetupFile(image.data(), image.size(), decoded));
        ASSERT_EQ(std::memcmp(&decoded, &record, sizeof record), 0);

        ASSERT_TRUE(SendSetup(port_, link, record)) << Log();
        const PortSettings host = CodesToPortSettings(record.host_baud_code, record.host_comm_code);
        link = PortSettings{kPort, host.baud, host.parity, host.data_bits, host.stop_bits};
        PARAM_KV back{};
        ASSERT_TRUE(ReadSetup(port_, link, back)) << Log();
        EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0);
        ++sent;
    }
    EXPECT_GE(sent, 1) << "no accepted file in the corpus";
    EXPECT_EQ(Log().find("not terminated"), std::string::npos) << Log();
}

}  // namespace
