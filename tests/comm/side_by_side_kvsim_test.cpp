// The side-by-side search against kvsim on pseudo-terminals, beside a busy port, a vanished
// one and a silent one: the same interface and the same settings as one port at a time.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/kv_connection.h"
#include "comm/rs232.h"
#include "comm/rs232_link.h"
#include "fake_link.h"
#include "platform/serial_device_map.h"
#include "support/background_process.h"
#include "support/temp_dir.h"

namespace {

constexpr Setting kKeys[] = {Setting::kComPort,      Setting::kBaudRate, Setting::kParity,
                             Setting::kDataBits,     Setting::kStopBits, Setting::kBaudRateCode,
                             Setting::kCommParamCode};

class SideBySideKvsimTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 2; ++i) {
            masters_[i] = posix_openpt(O_RDWR | O_NOCTTY);
            if (masters_[i] < 0 || grantpt(masters_[i]) != 0 || unlockpt(masters_[i]) != 0) {
                GTEST_SKIP() << "no pseudo-terminals here";
            }
        }
        // COM1 is held by another program; COM2's device went away after the scan; COM3 answers
        // at 9600 with the wrong settings; COM4 and COM5 are interfaces at 4800 and 2400; COM6
        // never answers.
        devices_[1] = ptsname(masters_[0]);
        holder_.SetDevicePathLookup([this](int32_t) { return devices_[1]; });
        ASSERT_TRUE(holder_.OpenWith(PortSettings{1, 9600, 'N', 8, 1}));
        devices_[2] = dir_.File("gone");
        const char* hosts[] = {"9600-O-7-1", "4800-N-8-1", "2400-N-8-1"};
        for (int i = 0; i < 3; ++i) {
            devices_[3 + i] = dir_.File("kv" + std::to_string(3 + i));
            ASSERT_TRUE(kvsims_[i].Start(KVSIM_PATH,
                                         {"--link", devices_[3 + i], "--host", hosts[i]},
                                         dir_.File("kvsim.out")));
            ASSERT_TRUE(kvsims_[i].WaitForPath(devices_[3 + i]));
        }
        devices_[6] = ptsname(masters_[1]);
    }
    void TearDown() override {
        holder_.ClosePort();
        for (int master : masters_) {
            if (master >= 0) {
                close(master);
            }
        }
    }

    struct Outcome {
        bool found = false;
        ConnectionSettings settings;
        std::vector<int> keys;
        StatusLines status;
    };

    Outcome Search(bool side_by_side) {
        CMemory_Settings_Store store;
        for (int port = 1; port <= 6; ++port) {
            store.WriteProfileString(kSerialDeviceMapSection, ComPortName(port), devices_[port]);
        }
        CRS232 port;
        CRS232_Link link(port, store);
        CRecording_Feedback feedback;
        CKv_Connection connection(
            store, link, feedback,
            {[] { return std::vector<std::string>{}; }, [](const std::string&) { return true; }});
        connection.SetSideBySide(side_by_side);
        Outcome outcome;
        outcome.found = connection.Find(kModelKv8);
        outcome.settings = connection.Settings();
        outcome.status = connection.Status();
        for (const Setting key : kKeys) {
            outcome.keys.push_back(store.GetProfileInt(kSettingsSection, KeyName(key), -999));
        }
        EXPECT_FALSE(port.IsOpen());
        return outcome;
    }

    CTemp_Dir dir_;
    int masters_[2] = {-1, -1};
    std::string devices_[7];
    CRS232 holder_;
    CBackground_Process kvsims_[3];
};

TEST_F(SideBySideKvsimTest, FindsTheInterfaceThatOneAtATimeFinds) {
    const Outcome one_at_a_time = Search(false);
    const Outcome side_by_side = Search(true);
    ASSERT_TRUE(one_at_a_time.found);
    EXPECT_EQ(one_at_a_time.settings, (ConnectionSettings{{4, 4800, 'N', 8, 1}, 4, 0}));
    EXPECT_EQ(side_by_side.found, one_at_a_time.found);
    EXPECT_EQ(side_by_side.settings, one_at_a_time.settings);
    EXPECT_EQ(side_by_side.keys, one_at_a_time.keys);
    EXPECT_EQ(side_by_side.status, one_at_a_time.status);
    EXPECT_FALSE(side_by_side.status.model_number.empty());
}

}  // namespace
