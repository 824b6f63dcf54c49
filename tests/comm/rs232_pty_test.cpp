// The driver on a real pseudo-terminal: the test holds the other end.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "comm/rs232.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class Rs232PtyTest : public ::testing::Test {
protected:
    void SetUp() override {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            GTEST_SKIP() << "no pseudo-terminals here";
        }
        device_ = ptsname(master_);
        port_.SetDevicePathLookup([this](int32_t) { return device_; });
        port_.SetParameters(1, 57600, 'N', 8, 1);
    }
    void TearDown() override {
        port_.ClosePort();
        CloseMaster();
    }
    void CloseMaster() {
        if (master_ >= 0) {
            close(master_);
            master_ = -1;
        }
    }

    // Everything the far end receives until it has been quiet for `quiet`.
    std::string Receive(milliseconds quiet) const {
        std::string received;
        pollfd far_end{master_, POLLIN, 0};
        while (poll(&far_end, 1, static_cast<int>(quiet.count())) > 0) {
            char buffer[4096];
            const ssize_t count = read(master_, buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            received.append(buffer, static_cast<std::size_t>(count));
        }
        return received;
    }

    void Send(const std::string& bytes) const {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    int master_ = -1;
    std::string device_;
    CRS232 port_;
};

TEST_F(Rs232PtyTest, BytesTravelBothWays) {
    ASSERT_TRUE(port_.OpenPort());
    port_.WriteString("<@:B");
    EXPECT_EQ(Receive(milliseconds(300)), "<@:B");
    Send("KV8\r");
    uint8_t line[8] = {};
    EXPECT_EQ(port_.ReadUntil(line, 6, milliseconds(5000), '\r'), 4u);
    EXPECT_STREQ(reinterpret_cast<const char*>(line), "KV8\r");
}

TEST_F(Rs232PtyTest, OpenDropsBytesThatCameWhileClosed) {
    ASSERT_TRUE(port_.OpenPort());
    port_.ClosePort();
    Send("stale");
    ASSERT_TRUE(port_.OpenPort());
    uint8_t byte = 0;
    EXPECT_EQ(port_.ReadCount(&byte, 1, milliseconds(200)), 0u);
}

TEST_F(Rs232PtyTest, RingOverflowSendsTheFirst16384BytesOnly) {
    std::vector<std::string> reports;
    port_.SetWriteErrorHook([&reports](const std::string& text) { reports.push_back(text); });
    ASSERT_TRUE(port_.OpenPort());
    std::string bytes(20000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>('a' + i % 26);
    }
    port_.Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const std::string received = Receive(milliseconds(1000));
    EXPECT_EQ(received.size(), 16384u);
    EXPECT_EQ(received, bytes.substr(0, 16384));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0], "COM1 TxD buffer overflow");
}

TEST_F(Rs232PtyTest, ReadUntilKeepsReadingWhileBytesComeWithinTheTimeOut) {
    ASSERT_TRUE(port_.OpenPort());
    // Gaps of 100 ms against a time-out of 2000 ms: the time-out runs from the last byte.
    std::thread sender([this] {
        for (char c : std::string("12345678")) {
            std::this_thread::sleep_for(milliseconds(100));
            Send(std::string(1, c));
        }
    });
    uint8_t buffer[40] = {};
    const std::size_t count = port_.ReadUntil(buffer, 32, milliseconds(2000), '\r');
    sender.join();
    EXPECT_EQ(count, 8u);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer), "12345678");
}

TEST_F(Rs232PtyTest, ReadCountReturnsOnTheLastByteOrWithTheShortCount) {
    ASSERT_TRUE(port_.OpenPort());
    Send(std::string(1024, 'x'));
    std::vector<uint8_t> buffer(1024);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(port_.ReadCount(buffer.data(), 1024, milliseconds(60000)), 1024u);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));  // not the time-out

    Send("short");
    EXPECT_EQ(port_.ReadCount(buffer.data(), 1024, milliseconds(300)), 5u);
}

TEST_F(Rs232PtyTest, DrainInputDiscardsUntilAQuietPeriod) {
    ASSERT_TRUE(port_.OpenPort());
    Send("rest of the banner\r");
    port_.DrainInput(milliseconds(100), milliseconds(60000));
    EXPECT_EQ(port_.BytesAvailable(), 0u);
    uint8_t byte = 0;
    EXPECT_EQ(port_.ReadCount(&byte, 1, milliseconds(100)), 0u);
}

// The drain ends one quiet period after the last byte: never sooner (the rest of a banner is
// gone), and not a whole further period later.
struct DrainCase {
    const char* name;
    int bytes;
    milliseconds gap;  // before each byte
    milliseconds quiet;
};

constexpr DrainCase kDrainCases[] = {
    {"ATrickleShorterThanTheQuietTime", 10, milliseconds(40), milliseconds(200)},
    {"OneByteEarlyInTheQuietTime", 1, milliseconds(100), milliseconds(1000)},
};

void PrintTo(const DrainCase& row, std::ostream* out) {
    *out << row.name;
}

class Rs232DrainTest : public Rs232PtyTest, public ::testing::WithParamInterface<DrainCase> {};

TEST_P(Rs232DrainTest, EndsOneQuietPeriodAfterTheLastByte) {
    const DrainCase& drain = GetParam();
    ASSERT_TRUE(port_.OpenPort());
    Clock::time_point last_sent;
    std::thread sender([this, &drain, &last_sent] {
        for (int i = 0; i < drain.bytes; ++i) {
            std::this_thread::sleep_for(drain.gap);
            Send("x");
            last_sent = Clock::now();
        }
    });
    port_.DrainInput(drain.quiet, milliseconds(60000));
    const Clock::time_point returned = Clock::now();
    sender.join();
    EXPECT_GE(returned - last_sent, drain.quiet);
    // Generous for a busy machine, yet short of the second whole period a sleep would cost.
    EXPECT_LT(returned - last_sent, drain.quiet + milliseconds(600));
    EXPECT_EQ(port_.BytesAvailable(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, Rs232DrainTest, ::testing::ValuesIn(kDrainCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Rs232PtyTest, DrainInputEndsAtItsLimitWhileBytesKeepComing) {
    ASSERT_TRUE(port_.OpenPort());
    std::atomic<bool> streaming{true};
    std::thread sender([this, &streaming] {
        while (streaming) {
            Send("+01.2345\r");
            std::this_thread::sleep_for(milliseconds(20));
        }
    });
    const Clock::time_point start = Clock::now();
    port_.DrainInput(milliseconds(200), milliseconds(500));
    const Clock::duration took = Clock::now() - start;
    streaming = false;
    sender.join();
    EXPECT_GE(took, milliseconds(500));
    EXPECT_LT(took, std::chrono::seconds(30));  // a stream of readings no longer holds it forever
}

TEST_F(Rs232PtyTest, InterruptedReadsReturnAtOnceAndStayInterrupted) {
    ASSERT_TRUE(port_.OpenPort());
    std::thread interrupter([this] {
        std::this_thread::sleep_for(milliseconds(200));
        port_.InterruptReads();
    });
    uint8_t buffer[40] = {};
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(port_.ReadUntil(buffer, 27, milliseconds(60000), '\r'), 0u);
    interrupter.join();
    EXPECT_EQ(port_.ReadCount(buffer, 27, milliseconds(60000)), 0u);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));  // not the time-outs
    port_.ClosePort();
    EXPECT_FALSE(port_.IsOpen());
}

TEST_F(Rs232PtyTest, AnOpenPortChangesHandsWithItsNameAndInput) {
    CRS232 probe;
    probe.SetDevicePathLookup([this](int32_t) { return device_; });
    ASSERT_TRUE(probe.OpenWith(PortSettings{3, 19200, 'N', 8, 1}));
    Send("banner\r");
    port_.TakeOpenPort(probe);
    EXPECT_FALSE(probe.IsOpen());
    ASSERT_TRUE(port_.IsOpen());
    EXPECT_EQ(port_.PortName(), "COM3");
    uint8_t line[16] = {};
    EXPECT_EQ(port_.ReadUntil(line, 10, milliseconds(5000), '\r'), 7u);
    EXPECT_STREQ(reinterpret_cast<const char*>(line), "banner\r");
    port_.WriteString("<*");
    EXPECT_EQ(Receive(milliseconds(300)), "<*");
    port_.ClosePort();
    CRS232 other;
    other.SetDevicePathLookup([this](int32_t) { return device_; });
    EXPECT_TRUE(other.OpenPort(true));  // closed for good: the device is free again
}

TEST_F(Rs232PtyTest, OpeningIsExclusiveAndProbeLeavesThePortFree) {
    CRS232 other;
    other.SetDevicePathLookup([this](int32_t) { return device_; });
    other.SetParameters(1, 9600, 'N', 8, 1);

    EXPECT_TRUE(port_.OpenPort(true));
    EXPECT_FALSE(port_.IsOpen());
    ASSERT_TRUE(other.OpenPort());  // the probe left it free
    EXPECT_FALSE(port_.OpenPort());
    EXPECT_FALSE(port_.OpenPort(true));
    other.ClosePort();
    EXPECT_TRUE(port_.OpenPort());

    CRS232 missing;
    missing.SetDevicePathLookup([](int32_t) { return std::string("/dev/kv-no-such-port"); });
    EXPECT_FALSE(missing.OpenPort(true));
    EXPECT_FALSE(missing.OpenPort());
    EXPECT_FALSE(missing.IsOpen());
}

TEST_F(Rs232PtyTest, APortHeldByAnotherProgramNamesTheHolder) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        // Holds the port as a serial program does: exclusive, with an advisory lock.
        prctl(PR_SET_NAME, "kv-holder");
        const int descriptor = open(device_.c_str(), O_RDWR | O_NOCTTY);
        const bool held = descriptor >= 0 && flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
                          ioctl(descriptor, TIOCEXCL) == 0;
        const char answer = held ? 'y' : 'n';
        if (write(ready[1], &answer, 1) != 1 || !held) {
            _exit(1);
        }
        pause();
        _exit(0);
    }
    ASSERT_GT(holder, 0);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');

    EXPECT_FALSE(port_.OpenPort());
    const SerialFault fault = port_.LastFault();
    EXPECT_EQ(fault.kind, SerialFaultKind::kBusy);
    EXPECT_EQ(fault.device, device_);
    EXPECT_EQ(fault.holder_pid, holder);
    EXPECT_EQ(fault.holder_command, "kv-holder");
    EXPECT_FALSE(port_.OpenPort(true));
    EXPECT_EQ(port_.LastFault().holder_pid, holder);

    kill(holder, SIGTERM);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(port_.OpenPort());
}

TEST_F(Rs232PtyTest, ARateTheDeviceDoesNotTakeIsRefusedNotChangedTo9600) {
    port_.SetParameters(1, 31250, 'N', 8, 1);
    EXPECT_FALSE(port_.OpenPort());
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_EQ(port_.LastFault().kind, SerialFaultKind::kSettingsRefused);
    EXPECT_EQ(port_.LastFault().position, 31250);
    // The driver is free again for a rate the device takes.
    port_.SetParameters(1, 9600, 'N', 8, 1);
    EXPECT_TRUE(port_.OpenPort());
}

TEST_F(Rs232PtyTest, APtyRefusesTheModemLinesWithoutHarm) {
    ASSERT_TRUE(port_.OpenPort());
    uint32_t status = 0;
    port_.GetModemStatus(status);
    port_.EscapeFunction(kEscapeClearDtr);
    port_.WriteString("still fine");
    EXPECT_EQ(Receive(milliseconds(300)), "still fine");
}

TEST_F(Rs232PtyTest, AVanishedDeviceEndsWaitsAndFailsWrites) {
    ASSERT_TRUE(port_.OpenPort());
    std::thread hang_up([this] {
        std::this_thread::sleep_for(milliseconds(200));
        CloseMaster();
    });
    std::vector<uint8_t> buffer(1024);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(port_.ReadCount(buffer.data(), 1024, milliseconds(60000)), 0u);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));  // not the time-out
    hang_up.join();
    EXPECT_EQ(port_.ReadUntil(buffer.data(), 27, milliseconds(60000), '\r'), 0u);
    port_.DrainInput(milliseconds(50), milliseconds(60000));
    const uint8_t accept = 0xD4;
    port_.Write(&accept, 1);
    EXPECT_FALSE(port_.WaitOutputSent(milliseconds(5000)));
    port_.ClosePort();
    EXPECT_FALSE(port_.IsOpen());
}

// The far end closes, with the link to the device as each row leaves it. A pseudo-terminal's
// node goes with its far end, as an adapter's does: only the link tells a removal from a
// hang-up, as the stable name of an adapter does.
TEST(Rs232PtyLoss, AClosedFarEndIsARemovalWhenItsLinkIsGoneOrLeadsElsewhere) {
    enum class Link { kKept, kRemoved, kToAnotherDevice };
    struct Case {
        const char* name;
        Link link;
        SerialFaultKind kind;
    };
    const Case kCases[] = {
        {"link_kept", Link::kKept, SerialFaultKind::kHungUp},
        {"link_removed", Link::kRemoved, SerialFaultKind::kDeviceRemoved},
        {"link_to_another_device", Link::kToAnotherDevice, SerialFaultKind::kDeviceRemoved},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        const int other = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || other < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
            grantpt(other) != 0 || unlockpt(other) != 0) {
            GTEST_SKIP() << "no pseudo-terminals here";
        }
        CTemp_Dir dir;
        const std::string link = dir.File("kv");
        ASSERT_EQ(symlink(ptsname(master), link.c_str()), 0);
        CRS232 port;
        port.SetDevicePathLookup([&link](int32_t) { return link; });
        port.SetParameters(1, 57600, 'N', 8, 1);
        ASSERT_TRUE(port.OpenPort());
        if (c.link != Link::kKept) {
            ASSERT_EQ(unlink(link.c_str()), 0);
        }
        if (c.link == Link::kToAnotherDevice) {
            ASSERT_EQ(symlink(ptsname(other), link.c_str()), 0);
        }
        close(master);
        uint8_t byte = 0;
        EXPECT_EQ(port.ReadCount(&byte, 1, milliseconds(60000)), 0u);
        EXPECT_EQ(port.LastFault().kind, c.kind);
        EXPECT_EQ(port.LastFault().device, link);
        EXPECT_TRUE(port.DeviceLost());
        // A write finds the same.
        port.Write(&byte, 1);
        EXPECT_FALSE(port.WaitOutputSent(milliseconds(5000)));
        EXPECT_EQ(port.WriteFault().kind, c.kind);
        port.ClosePort();
        close(other);
    }
}

}  // namespace
