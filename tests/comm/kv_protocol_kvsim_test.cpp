// The exchanges end to end: the real driver on a pseudo-terminal, kvsim at the other end.

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "comm/held_back_device.h"
#include "comm/kv_protocol.h"
#include "comm/kvsim_fixture.h"
#include "comm/serial_fault_text.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"

namespace {

const PortSettings k9600N81{KvsimTest::kPort, 9600, 'N', 8, 1};
const PortSettings k9600E71{KvsimTest::kPort, 9600, 'E', 7, 1};
const PortSettings k19200E71{KvsimTest::kPort, 19200, 'E', 7, 1};
const PortSettings k4800N81{KvsimTest::kPort, 4800, 'N', 8, 1};

// A setup that differs from the defaults, so a read cannot pass by luck.
PARAM_KV DistinctSetup() {
    PARAM_KV record{};
    ResetToDefaults(record, kModelKv8);
    record.start_channel = 5;
    record.host_baud_code = 7;  // 19200
    record.host_comm_code = 1;  // E-7-1
    return record;
}

TEST_F(KvsimTest, IdentifyChecksTheModelTagAndTheSettingsEcho) {
    StartKvsim({"--model", "kv4", "--host", "9600-E-7-1"});
    // The line lets the bytes through, but the interface reports E-7-1.
    EXPECT_FALSE(Identify(port_, k9600N81, kModelKv4));
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_EQ(port_.LastFault().kind, SerialFaultKind::kSettingsMismatch);
    EXPECT_EQ(port_.LastFault().reply, "  9600-E-7-1");
    // Wrong rate: the interface hears noise and stays silent.
    EXPECT_FALSE(Identify(port_, {kPort, 4800, 'E', 7, 1}, kModelKv4));
    EXPECT_EQ(port_.LastFault().kind, SerialFaultKind::kNoReply);
    // Right settings, wrong model.
    EXPECT_FALSE(Identify(port_, k9600E71, kModelKv8));
    EXPECT_EQ(port_.LastFault().kind, SerialFaultKind::kWrongModel);
    EXPECT_EQ(port_.LastFault().reply, "KV4-00,");
    EXPECT_EQ(port_.LastFault().device, Link());
    // Right settings and model: the port stays open for the banner.
    EXPECT_TRUE(Identify(port_, k9600E71, kModelKv4));
    EXPECT_TRUE(port_.IsOpen());
    port_.ClosePort();
}

TEST_F(KvsimTest, IdentifyFailsOnSilenceAndOnGarbage) {
    const std::pair<const char*, SerialFaultKind> kCases[] = {
        {"silence", SerialFaultKind::kNoReply},
        {"garbage", SerialFaultKind::kGarbledReply},
    };
    for (const auto& [misbehaviour, kind] : kCases) {
        SCOPED_TRACE(misbehaviour);
        StartKvsim({"--misbehave", misbehaviour});
        EXPECT_FALSE(Identify(port_, k9600N81, kModelKv8));
        EXPECT_FALSE(port_.IsOpen());
        EXPECT_EQ(port_.LastFault().kind, kind);
        kvsim_.Stop();
    }
}

TEST_F(KvsimTest, BannerGivesTheFourValues) {
    StartKvsim({"--model-number", "KV8-00", "--serial-number", "004711", "--firmware-version",
                " 2.10", "--firmware-date", " 2024-03-01"});
    ASSERT_TRUE(Identify(port_, k9600N81, kModelKv8));
    const BannerInfo banner = ReadBanner(port_);
    EXPECT_TRUE(banner.Complete());
    EXPECT_EQ(banner.model_name.value_or("-"), "KV8-00");
    EXPECT_EQ(banner.serial_number.value_or("-"), "004711");
    EXPECT_EQ(banner.firmware_version.value_or("-"), " 2.10");
    EXPECT_EQ(banner.firmware_date.value_or("-"), " 2024-03-01");
    EXPECT_FALSE(port_.IsOpen());
}

TEST_F(KvsimTest, BannerWithoutTheSerialNumberLeavesItAbsent) {
    StartKvsim({"--misbehave", "missing-banner-line"});
    ASSERT_TRUE(Identify(port_, k9600N81, kModelKv8));
    const BannerInfo banner = ReadBanner(port_);
    EXPECT_FALSE(banner.Complete());
    EXPECT_TRUE(banner.model_name.has_value());
    EXPECT_FALSE(banner.serial_number.has_value());
    EXPECT_EQ(port_.LastFault().kind, SerialFaultKind::kBannerIncomplete);
    EXPECT_EQ(port_.LastFault().reply, "Serial number");
}

TEST_F(KvsimTest, ReadSetupTakesTwoEqualDumps) {
    const PARAM_KV setup = DistinctSetup();
    ASSERT_TRUE(WriteSetupFile(dir_.File("start.vlmw_kv"), setup));
    StartKvsim({"--setup", dir_.File("start.vlmw_kv")});
    ASSERT_TRUE(Identify(port_, k19200E71, kModelKv8));
    port_.ClosePort();
    PARAM_KV image{};
    ASSERT_TRUE(ReadSetup(port_, k19200E71, image)) << FaultReason(port_.LastFault());
    EXPECT_EQ(std::memcmp(&image, &setup, sizeof image), 0);
    EXPECT_FALSE(port_.IsOpen());
    // The read ended with "<@:I": the interface is back at its host link.
    EXPECT_TRUE(Identify(port_, k19200E71, kModelKv8));
    port_.ClosePort();
    const std::string log = Log();
    EXPECT_NE(log.find("<@:H at 19200-E-7-1"), std::string::npos) << log;
    EXPECT_NE(log.find("<@:I at 57600-N-8-1"), std::string::npos) << log;
}

TEST_F(KvsimTest, ReadSetupFailsOnAShortDumpAndOnDifferingDumps) {
    const std::pair<const char*, SerialFaultKind> kCases[] = {
        {"short-dump", SerialFaultKind::kShortDump},
        {"differing-dumps", SerialFaultKind::kDumpsDiffer},
    };
    for (const auto& [misbehaviour, kind] : kCases) {
        SCOPED_TRACE(misbehaviour);
        StartKvsim({"--misbehave", misbehaviour});
        PARAM_KV image{};
        std::memset(&image, 0xAB, sizeof image);
        EXPECT_FALSE(ReadSetup(port_, k9600N81, image));
        EXPECT_EQ(port_.LastFault().kind, kind);
        EXPECT_GT(port_.LastFault().position, 0);
        EXPECT_LT(port_.LastFault().position, 1024);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(&image)[100], 0xAB);  // left as it was
        EXPECT_FALSE(port_.IsOpen());
        EXPECT_NE(Log().find("<@:I at 57600-N-8-1"), std::string::npos) << Log();
        kvsim_.Stop();
    }
}

TEST_F(KvsimTest, HangUpMidDumpEndsTheReadWithAFailure) {
    StartKvsim({"--misbehave", "hang-up-mid-dump"});
    PARAM_KV image{};
    EXPECT_FALSE(ReadSetup(port_, k9600N81, image));
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_EQ(port_.LastFault().kind, SerialFaultKind::kHungUp);
    EXPECT_EQ(port_.LastFault().step, SerialStep::kFirstDump);
    EXPECT_TRUE(kvsim_.WaitForExit());
}

TEST_F(KvsimTest, SendSetupIsAcceptedAndTheInterfaceWarmStartsAtItsNewHostLink) {
    StartKvsim({});
    const PARAM_KV setup = DistinctSetup();
    ASSERT_TRUE(SendSetup(port_, k9600N81, setup));
    EXPECT_FALSE(port_.IsOpen());
    // The interface now answers at 19200 E-7-1 only, and holds the setup sent.
    EXPECT_FALSE(Identify(port_, k9600N81, kModelKv8));
    ASSERT_TRUE(Identify(port_, k19200E71, kModelKv8));
    port_.ClosePort();
    PARAM_KV image{};
    ASSERT_TRUE(ReadSetup(port_, k19200E71, image));
    EXPECT_EQ(std::memcmp(&image, &setup, sizeof image), 0);
}

TEST_F(KvsimTest, SendSetupWithAWrongEchoIsRejected) {
    StartKvsim({"--misbehave", "wrong-echo", "--host", "4800-N-8-1"});
    EXPECT_FALSE(SendSetup(port_, k4800N81, DistinctSetup()));
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_EQ(port_.LastFault().kind, SerialFaultKind::kEchoDiffers);
    // The space made the interface discard the setup: it still answers at its old link.
    EXPECT_TRUE(Identify(port_, k4800N81, kModelKv8));
    port_.ClosePort();
    EXPECT_NE(Log().find("setup discarded"), std::string::npos) << Log();
}

TEST_F(KvsimTest, NothingWorksWhenThePortCannotBeOpened) {
    StartKvsim({});
    CRS232 other;
    other.SetDevicePathLookup([this](int32_t) { return Link(); });
    ASSERT_TRUE(other.OpenWith(k9600N81));
    PARAM_KV image{};
    EXPECT_FALSE(Identify(port_, k9600N81, kModelKv8));
    EXPECT_EQ(port_.LastFault().kind, SerialFaultKind::kBusy);
    EXPECT_FALSE(ReadSetup(port_, k9600N81, image));
    EXPECT_EQ(port_.LastFault().kind, SerialFaultKind::kBusy);
    EXPECT_FALSE(SendSetup(port_, k9600N81, image));
    EXPECT_EQ(port_.LastFault().kind, SerialFaultKind::kBusy);
    other.ClosePort();
    EXPECT_TRUE(Identify(port_, k9600N81, kModelKv8));
    port_.ClosePort();
}

// Under load the writer thread may hand "<@:H" to the device late; it must still go out at the
// host link, not at the transfer rate that follows.
TEST_F(KvsimTest, ATransferWithTheWriterHeldBackStillChangesTheRateAfterTheCommand) {
    StartKvsim({});
    CRS232 held(std::make_unique<CHeld_Back_Device>(CreatePlatformSerialDevice(),
                                                    std::chrono::milliseconds(100)));
    held.SetDevicePathLookup([this](int32_t) { return Link(); });
    const PARAM_KV setup = DistinctSetup();
    EXPECT_TRUE(SendSetup(held, k9600N81, setup));
    EXPECT_NE(Log().find("<@:H at 9600-N-8-1"), std::string::npos) << Log();
    PARAM_KV image{};
    EXPECT_TRUE(ReadSetup(held, k19200E71, image));
    EXPECT_EQ(std::memcmp(&image, &setup, sizeof image), 0);
    EXPECT_NE(Log().find("<@:H at 19200-E-7-1"), std::string::npos) << Log();
}

}  // namespace
