// The monitor holds the host port while the interface sends a reading every 50 ms, through
// every exchange: Find, Read and Send take the port from it, succeed, and give it back, and the
// monitor goes on receiving readings.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "comm/fake_link.h"
#include "comm/kv_connection.h"
#include "comm/port_holder.h"
#include "comm/rs232_link.h"
#include "platform/serial_device_map.h"
#include "readings/monitor_thread.h"
#include "setup/param_ops.h"
#include "support/background_process.h"
#include "support/temp_dir.h"

namespace {

const PortSettings kHostLink{1, 9600, 'N', 8, 1};

// The monitor as the window holds it: stopped while an exchange has the port, started again
// after.
class CMonitor_Holder : public CPort_Holder {
public:
    CMonitor_Holder(CRS232::DevicePathLookup lookup, const PARAM_KV& record)
        : record_(record), thread_(std::move(lookup), [this](std::vector<TimedPacket> packets) {
              readings_ += packets.size();
          }) {}

    bool Start() { return thread_.Start(kHostLink, record_, kModelKv8); }
    void LetGo() override {
        held_ = thread_.Running();
        thread_.Stop();
        ++lent_;
    }
    void TakeBack() override {
        if (held_) {
            held_ = false;
            taken_back_ = Start();
        }
    }
    bool Running() const { return thread_.Running(); }
    std::size_t Readings() const { return readings_; }
    int Lent() const { return lent_; }
    bool TakenBack() const { return taken_back_; }

    // Waits a generous while for `more` readings than now.
    bool SeesMoreReadings(std::size_t more) const {
        const std::size_t target = readings_ + more;
        for (int i = 0; i < 100 && readings_ < target; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return readings_ >= target;
    }

private:
    PARAM_KV record_;
    std::atomic<std::size_t> readings_{0};
    CMonitor_Thread thread_;
    bool held_ = false;
    bool taken_back_ = false;
    int lent_ = 0;
};

TEST(MonitorHandoverKvsim, FindReadAndSendTakeThePortWhileReadingsFlowAndGiveItBack) {
    CTemp_Dir dir;
    const std::string link = dir.File("kv");
    CBackground_Process kvsim;
    ASSERT_TRUE(kvsim.Start(KVSIM_PATH,
                            {"--link", link, "--host", "9600-N-8-1", "--reading-every", "50",
                             "--readings-in-exchanges"},
                            dir.File("kvsim.out")));
    ASSERT_TRUE(kvsim.WaitForPath(link));
    CMemory_Settings_Store store;
    store.WriteProfileString(kSerialDeviceMapSection, ComPortName(1), link);
    CRS232 port;
    CRS232_Link connection_link(port, store);
    CRecording_Feedback feedback;
    CKv_Connection connection(
        store, connection_link, feedback,
        {[] { return std::vector<std::string>{}; }, [](const std::string&) { return true; }});

    PARAM_KV record{};
    ResetToDefaults(record, kModelKv8);
    CMonitor_Holder monitor([&link](int32_t) { return link; }, record);
    connection_link.SetPortHolder(&monitor);
    ASSERT_TRUE(monitor.Start());
    ASSERT_TRUE(monitor.SeesMoreReadings(5));

    EXPECT_TRUE(connection.Find(kModelKv8));
    EXPECT_TRUE(monitor.TakenBack());
    EXPECT_TRUE(monitor.SeesMoreReadings(5));

    PARAM_KV read{};
    EXPECT_EQ(connection.ReadParameters(kModelKv8, read), TransferResult::kDone);
    EXPECT_EQ(std::memcmp(&read, &record, sizeof read), 0);
    EXPECT_TRUE(monitor.SeesMoreReadings(5));

    PARAM_KV sent = record;
    sent.start_channel = 4;
    EXPECT_EQ(connection.SendParameters(kModelKv8, sent), TransferResult::kDone);
    EXPECT_TRUE(monitor.Running());
    EXPECT_TRUE(monitor.SeesMoreReadings(5));
    // Every exchange let go of the port first: a search, then a read or a send.
    EXPECT_GE(monitor.Lent(), 5);
}

}  // namespace
