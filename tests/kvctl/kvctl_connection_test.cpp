// kvctl find, read and send end to end against kvsim, with the settings store in a temporary
// folder and the simulators entered in the serial device map.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

#include "settings/qt_settings_store.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"
#include "support/background_process.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

constexpr const char* kChecking = "Currently checking serial port";

// COM1 and COM2 are the two usable ports; any real port of the machine stays unused, since
// it counts as installed before and unticked.
class KvctlConnection : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1);
        std::filesystem::create_directories(dir_.Path() / "Velmorrow Systems");
        std::string use(24, '0');
        use[0] = use[1] = '1';
        std::ofstream(Conf()) << "[SerialDeviceMap]\nCOM1=" << Link(1) << "\nCOM2=" << Link(2)
                              << "\n\n[Settings]\nInstalledPorts=" << std::string(24, '1')
                              << "\nUsePorts=" << use << "\n";
    }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    std::string Conf() const {
        return (dir_.Path() / "Velmorrow Systems" / "Kv Interface Setup.conf").string();
    }
    std::string Link(int port) const { return dir_.File("kv" + std::to_string(port)); }

    // An interface (or a silent device) on COMn.
    void StartKvsim(int port, std::vector<std::string> args) {
        args.insert(args.begin(), {"--link", Link(port)});
        auto& sim = sims_.emplace_back(std::make_unique<CBackground_Process>());
        const std::string out = dir_.File("kvsim" + std::to_string(port) + ".out");
        ASSERT_TRUE(sim->Start(KVSIM_PATH, args, out));
        ASSERT_TRUE(sim->WaitForPath(Link(port))) << Slurp(out);
    }

    int Setting(const char* key) const {
        return CQt_Settings_Store(Conf()).GetProfileInt("Settings", key, -999);
    }
    void Remember(int port, int baud, char parity, int data, int stop, int baud_code,
                  int comm_code) {
        CQt_Settings_Store store(Conf());
        store.WriteProfileInt("Settings", "ComPort", port);
        store.WriteProfileInt("Settings", "BaudRate", baud);
        store.WriteProfileInt("Settings", "Parity", parity);
        store.WriteProfileInt("Settings", "DataBits", data);
        store.WriteProfileInt("Settings", "StopBits", stop);
        store.WriteProfileInt("Settings", "BaudRateCode", baud_code);
        store.WriteProfileInt("Settings", "CommParamCode", comm_code);
    }
    std::string SetupFile(const char* name, void (*change)(PARAM_KV&)) {
        PARAM_KV record;
        ResetToDefaults(record, kModelKv8);
        change(record);
        NormalizeParams(record, kModelKv8);
        const std::string path = dir_.File(name);
        EXPECT_TRUE(WriteSetupFile(path, record));
        return path;
    }

    static CommandResult Kvctl(const std::vector<std::string>& args) {
        return RunCommand(KVCTL_PATH, args);
    }

    CTemp_Dir dir_;
    std::vector<std::unique_ptr<CBackground_Process>> sims_;
};

TEST_F(KvctlConnection, SearchOrderFindsTheSixteenthCandidateAndRemembersIt) {
    StartKvsim(1, {"--misbehave", "silence"});
    StartKvsim(2, {"--host", "19200-E-7-1"});
    const CommandResult result = Kvctl({"find"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("Searching for the Kv8 Interface on the specified serial ports\n"),
              std::string::npos);
    // Both ports are checked side by side, one line for each baud rate tried.
    EXPECT_EQ(CountOf(result.err, kChecking), 4) << result.err;
    for (const char* rate : {"9600", "4800", "2400", "19200"}) {
        const std::string line =
            std::string("Currently checking serial ports COM1, COM2 @ ") + rate + " baud\n";
        EXPECT_EQ(CountOf(result.err, line), 1) << line;
    }
    // Progress as candidates fail: the 15 before the sixteenth, of 20.
    EXPECT_EQ(CountOf(result.err, "  0%\n"), 1);
    EXPECT_EQ(CountOf(result.err, " 75%\n"), 1);
    EXPECT_EQ(CountOf(result.err, " 80%\n"), 0);
    EXPECT_EQ(result.out,
              "Communications   = COM2 @ 19.2K-E-7-1\n"
              "Model number     = KV8-00  (8+1 ports)\n"
              "Serial number    = 000123\n"
              "Firmware version = 2.10  (2024-03-01)\n");
    EXPECT_EQ(Setting("ComPort"), 2);
    EXPECT_EQ(Setting("BaudRate"), 19200);
    EXPECT_EQ(Setting("Parity"), 'E');
    EXPECT_EQ(Setting("DataBits"), 7);
    EXPECT_EQ(Setting("StopBits"), 1);
    EXPECT_EQ(Setting("BaudRateCode"), 7);
    EXPECT_EQ(Setting("CommParamCode"), 1);

    // The remembered connection needs no search.
    const CommandResult again = Kvctl({"find"});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(CountOf(again.err, kChecking), 0) << again.err;
    EXPECT_EQ(again.out, result.out);
    const CommandResult tsv = Kvctl({"find", "--tsv"});
    ASSERT_EQ(tsv.exit_code, 0) << tsv.err;
    EXPECT_EQ(tsv.out,
              "Communications\tModel number\tSerial number\tFirmware version\n"
              "COM2 @ 19.2K-E-7-1\tKV8-00  (8+1 ports)\t000123\t2.10  (2024-03-01)\n");

    // The setup the interface holds names the link it answers on.
    const std::string out = dir_.File("read.vlmw_kv");
    ASSERT_EQ(Kvctl({"read", out}).exit_code, 0);
    PARAM_KV read;
    ASSERT_EQ(ReadSetupFile(out, read), SetupReadResult::kAccepted);
    EXPECT_EQ(read.host_baud_code, 7);
    EXPECT_EQ(read.host_comm_code, 1);
}

TEST_F(KvctlConnection, ARememberedPortThatIsNotUsableIsSkipped) {
    StartKvsim(1, {"--host", "9600-N-8-1"});
    for (int port : {25, 0, -1}) {
        Remember(port, 9600, 'N', 8, 1, 5, 0);
        const CommandResult result = Kvctl({"find"});
        ASSERT_EQ(result.exit_code, 0) << port << result.err;
        EXPECT_EQ(CountOf(result.err, kChecking), 1) << port;
        EXPECT_EQ(Setting("ComPort"), 1);
    }
}

TEST_F(KvctlConnection, AnotherModelIsNotFound) {
    StartKvsim(1, {"--model", "kv4", "--host", "9600-N-8-1", "--model-number", "KV4-00"});
    std::filesystem::remove(Link(2));  // one usable port: ten candidates
    CommandResult result = Kvctl({"find"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(CountOf(result.err, kChecking), 10);
    EXPECT_NE(
        result.err.find("100%\nCannot find an Kv8 Interface connected to your PC.          \n"),
        std::string::npos)
        << result.err;
    // The reason stands under the message.
    EXPECT_NE(result.err.find("PC.          \nCOM1 " + Link(1) +
                              ": wrong model: the interface answered \"KV4-00,\"; choose the "
                              "Kv4 model\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Setting("ComPort"), -999);

    result = Kvctl({"find", "--model", "kv4"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.out.find("Model number     = KV4-00  (4+1 ports)\n"), std::string::npos);
}

TEST_F(KvctlConnection, InterruptCancelsTheSearch) {
    StartKvsim(1, {"--misbehave", "silence"});
    StartKvsim(2, {"--misbehave", "silence"});
    const std::string err_path = dir_.File("find.err");
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(err_path.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout)) {
            _exit(127);
        }
        execl(KVCTL_PATH, KVCTL_PATH, "find", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // Wait until the search is under way, then press "Cancel".
    for (int i = 0; i < 200 && CountOf(Slurp(err_path), kChecking) < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const std::string err = Slurp(err_path);
    EXPECT_LT(CountOf(err, kChecking), 20) << err;
    EXPECT_EQ(err.substr(err.rfind('\n', err.size() - 2) + 1), "kvctl: cancelled\n") << err;
    EXPECT_EQ(Setting("ComPort"), -999);
}

// Outside the search, in an exchange that cannot stop half-way, Ctrl+C ends kvctl at once.
TEST_F(KvctlConnection, InterruptDuringATransferEndsAtOnce) {
    const std::string log = dir_.File("kvsim.log");
    StartKvsim(1, {"--host", "9600-N-8-1", "--misbehave", "hang-up-mid-dump", "--log", log});
    const std::string out = dir_.File("never.vlmw_kv");
    const std::string err_path = dir_.File("read.err");
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(err_path.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout)) {
            _exit(127);
        }
        execl(KVCTL_PATH, KVCTL_PATH, "read", out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // The dump has begun when the interface has its first "<@:A".
    for (int i = 0; i < 400 && Slurp(log).find("<@:A") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const std::string err = Slurp(err_path);
    EXPECT_TRUE(err.ends_with("kvctl: cancelled\n")) << err;
    EXPECT_EQ(err.find("Unable to read"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

// On a terminal the search's progress is one line written over in place, cut to the width of
// the terminal with room for the "^C" that Ctrl+C echoes, and wiped before the outcome.
TEST_F(KvctlConnection, ProgressOnATerminalIsOneLine) {
    StartKvsim(1, {"--misbehave", "silence"});
    std::filesystem::remove(Link(2));
    constexpr int kColumns = 40;
    winsize size{};
    size.ws_col = kColumns;
    size.ws_row = 24;
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        GTEST_SKIP() << "no pseudo-terminal: " << std::strerror(errno);
    }
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);  // the bytes as kvctl wrote them, without line-end translation
    tcsetattr(slave, TCSANOW, &raw);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(slave, STDERR_FILENO);
        if (!freopen("/dev/null", "w", stdout)) {
            _exit(127);
        }
        execl(KVCTL_PATH, KVCTL_PATH, "find", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    close(slave);
    std::string err;
    char buffer[4096];
    for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) {
        err.append(buffer, static_cast<std::size_t>(got));
    }
    close(master);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(WEXITSTATUS(status), 1);

    const std::string top = "Searching for the Kv8 Interface on the specified serial ports\n";
    ASSERT_EQ(err.find(top), 0u) << err;
    // The blanks cover the longest line and the echo after it.
    const std::string wiped_then_outcome =
        "\r" + std::string(kColumns - 1, ' ') +
        "\rCannot find an Kv8 Interface connected to your PC.          \n";
    // Then the reason, on the line under the message.
    const std::string reason =
        "COM1 " + Link(1) +
        ": no reply; check that the interface is switched on and cabled to this port\n";
    ASSERT_TRUE(err.ends_with(wiped_then_outcome + reason)) << err;
    const std::string progress =
        err.substr(top.size(), err.size() - top.size() - wiped_then_outcome.size() - reason.size());
    EXPECT_EQ(progress.find('\n'), std::string::npos) << progress;
    EXPECT_EQ(progress.front(), '\r');
    std::size_t longest = 0;
    for (std::size_t start = 1, end; start < progress.size(); start = end + 1) {
        end = std::min(progress.find('\r', start), progress.size());
        longest = std::max(longest, end - start);
    }
    EXPECT_EQ(longest, std::size_t{kColumns - 3}) << progress;
    EXPECT_NE(progress.find("\r 50%  Currently checking serial port \r"), std::string::npos)
        << progress;
}

TEST_F(KvctlConnection, ReadSavesTheInterfacesSetup) {
    const std::string held = SetupFile("held.vlmw_kv", [](PARAM_KV& r) { r.start_channel = 5; });
    StartKvsim(1, {"--setup", held});
    const std::string out = dir_.File("read.vlmw_kv");
    const CommandResult result = Kvctl({"read", out});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "Setup parameters successfully read from the Kv8 interface.     \n");
    EXPECT_EQ(Slurp(out), Slurp(held));
}

TEST_F(KvctlConnection, AFailedReadLeavesTheFile) {
    StartKvsim(1, {"--host", "9600-N-8-1", "--misbehave", "differing-dumps"});
    const std::string out = dir_.File("keep.vlmw_kv");
    std::ofstream(out) << "earlier contents";
    const CommandResult result = Kvctl({"read", out});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("Unable to read the setup parameters from the Kv8 interface.     \n"
                              "COM1 " +
                              Link(1) + ": the two dumps differ, first at offset "),
              std::string::npos)
        << result.err;
    EXPECT_EQ(Slurp(out), "earlier contents");
}

// The adapter pulled out part way through the dump: the reason names the removal and no file
// is written. The link comes back at another pseudo-terminal, as an adapter plugged in again
// comes back as another /dev/ttyUSBn, and COM1 finds it there without anything changed.
TEST_F(KvctlConnection, AnAdapterPulledOutMidReadIsNamedAndFoundAgainAsTheSamePort) {
    StartKvsim(1, {"--host", "9600-N-8-1", "--remove-mid-dump", "--back-after", "300"});
    const std::filesystem::path before = std::filesystem::read_symlink(Link(1));
    const std::string out = dir_.File("read.vlmw_kv");
    const CommandResult result = Kvctl({"read", out});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("Unable to read the setup parameters from the Kv8 interface.     \n"
                              "COM1 " +
                              Link(1) +
                              ": the device was removed in the first dump; plug the adapter in "
                              "again, then try again\n"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(out));

    ASSERT_TRUE(sims_.back()->WaitForPath(Link(1)));
    EXPECT_NE(std::filesystem::read_symlink(Link(1)), before);
    const CommandResult again = Kvctl({"read", out});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(CountOf(again.err, kChecking), 0) << again.err;  // the remembered COM1
    PARAM_KV read;
    EXPECT_EQ(ReadSetupFile(out, read), SetupReadResult::kAccepted);
}

// Pulled out part way through the image: the reason names the removal and says that the
// interface may still hold its old setup, which it does.
TEST_F(KvctlConnection, AnAdapterPulledOutMidSendIsNamedWithTheOldSetup) {
    const std::string log = dir_.File("kvsim.log");
    StartKvsim(1, {"--host", "9600-N-8-1", "--remove-mid-send", "--log", log});
    const std::string file = SetupFile("new.vlmw_kv", [](PARAM_KV& r) { r.host_baud_code = 7; });
    const CommandResult result = Kvctl({"send", file});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("Unable to send the setup parameters to the Kv8 interface.     \n"
                              "COM1 " +
                              Link(1) +
                              ": the device was removed in the echo; plug the adapter in again, "
                              "then try again\n"
                              "The interface may still hold its old setup.\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(Slurp(log).find("setup discarded: the line went away"), std::string::npos);
    EXPECT_EQ(Setting("BaudRateCode"), 5);  // as the find wrote it
}

// verify reads as read does and compares; it sends nothing and leaves the file as it was.
TEST_F(KvctlConnection, VerifyComparesTheInterfacesSetupWithTheFile) {
    const std::string held = SetupFile("held.vlmw_kv", [](PARAM_KV& r) { r.start_channel = 5; });
    const std::string log = dir_.File("kvsim.log");
    StartKvsim(1, {"--setup", held, "--log", log});
    const std::string held_bytes = Slurp(held);
    const CommandResult same = Kvctl({"verify", held});
    ASSERT_EQ(same.exit_code, 0) << same.err;
    EXPECT_EQ(same.out, "The interface holds this setup.\n");

    const std::string other = SetupFile("other.vlmw_kv", [](PARAM_KV& r) {
        r.start_channel = 5;
        r.meas_format[1] = kFormatMux10;
    });
    const std::string other_bytes = Slurp(other);
    const CommandResult differs = Kvctl({"verify", other});
    EXPECT_EQ(differs.exit_code, 1) << differs.err;
    EXPECT_EQ(differs.out, "F  (06)  Meas Format: MUX10 -> Right\n");

    EXPECT_EQ(Slurp(held), held_bytes);
    EXPECT_EQ(Slurp(other), other_bytes);
    const std::string commands = Slurp(log);
    EXPECT_EQ(CountOf(commands, "<@:A"), 4) << commands;  // two dumps each time
    EXPECT_EQ(CountOf(commands, "<@:C"), 0) << commands;  // nothing sent
}

TEST_F(KvctlConnection, VerifyTroubleExitsWithTwo) {
    const std::string file = SetupFile("file.vlmw_kv", [](PARAM_KV&) {});
    const CommandResult not_found = Kvctl({"verify", file});
    EXPECT_EQ(not_found.exit_code, 2);
    EXPECT_NE(not_found.err.find("Cannot find an Kv8 Interface connected to your PC."),
              std::string::npos)
        << not_found.err;

    StartKvsim(1, {"--host", "9600-N-8-1", "--misbehave", "differing-dumps"});
    const CommandResult failed = Kvctl({"verify", file});
    EXPECT_EQ(failed.exit_code, 2);
    EXPECT_NE(failed.err.find("Unable to read the setup parameters from the Kv8 interface."),
              std::string::npos)
        << failed.err;
    EXPECT_EQ(failed.out, "");

    const std::string bad = dir_.File("bad.vlmw_kv");
    std::ofstream(bad) << "not a setup";
    const CommandResult bad_file = Kvctl({"verify", bad});
    EXPECT_EQ(bad_file.exit_code, 2);
    EXPECT_EQ(bad_file.err, InvalidFileMessage(bad) + "\n");
    EXPECT_EQ(Kvctl({"verify"}).exit_code, 2);
    EXPECT_EQ(Kvctl({"verify", file, file}).exit_code, 2);
}

TEST_F(KvctlConnection, ASendMovesTheRememberedHostLink) {
    StartKvsim(1, {"--host", "9600-N-8-1"});
    const std::string file = SetupFile("new.vlmw_kv", [](PARAM_KV& r) {
        r.host_baud_code = 7;
        r.host_comm_code = 1;
    });
    const CommandResult result = Kvctl({"send", file});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out,
              "Setup parameters successfully sent to the Kv8 interface.     \n\n"
              "The Kv8 will be ready to use after it has completed a warm start.     \n");
    EXPECT_EQ(Setting("ComPort"), 1);
    EXPECT_EQ(Setting("BaudRate"), 19200);
    EXPECT_EQ(Setting("Parity"), 'E');
    EXPECT_EQ(Setting("DataBits"), 7);
    EXPECT_EQ(Setting("BaudRateCode"), 7);
    EXPECT_EQ(Setting("CommParamCode"), 1);

    // The interface restarted at the new link; the next find tries it first.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const CommandResult found = Kvctl({"find"});
    ASSERT_EQ(found.exit_code, 0) << found.err;
    EXPECT_EQ(CountOf(found.err, kChecking), 0) << found.err;
    EXPECT_NE(found.out.find("COM1 @ 19.2K-E-7-1"), std::string::npos);
}

TEST_F(KvctlConnection, AFailedSendRemembersNothingNew) {
    StartKvsim(1, {"--host", "9600-N-8-1", "--misbehave", "wrong-echo"});
    const std::string file = SetupFile("new.vlmw_kv", [](PARAM_KV& r) { r.host_baud_code = 7; });
    const CommandResult result = Kvctl({"send", file});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("Unable to send the setup parameters to the Kv8 interface.     \n"
                              "COM1 " +
                              Link(1) + ": the echo differs from the setup sent, first at offset "),
              std::string::npos)
        << result.err;
    EXPECT_EQ(Setting("BaudRate"), 9600);  // as the find wrote it
    EXPECT_EQ(Setting("BaudRateCode"), 5);
}

TEST_F(KvctlConnection, WrongUsageAndBadFiles) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"find", "extra"},
                                                 {"find", "--model", "kv5"},
                                                 {"read"},
                                                 {"send"},
                                                 {"read", "a", "b"}}) {
        EXPECT_EQ(Kvctl(args).exit_code, 2) << args[0] << " " << args.size();
    }
    const std::string bad = dir_.File("bad.vlmw_kv");
    std::ofstream(bad) << "not a setup";
    const CommandResult result = Kvctl({"send", bad});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "Invalid Tallwyn Kv setup file:     \n\n" + bad + "     \n");
}

// The search looks for the file's model: a --model naming the other one is refused before it.
TEST_F(KvctlConnection, SendRefusesAModelThatContradictsTheFile) {
    StartKvsim(1, {"--host", "9600-N-8-1"});
    const std::string kv4 = dir_.File("kv4.vlmw_kv");
    ASSERT_EQ(Kvctl({"new", "--model", "kv4", kv4}).exit_code, 0);
    CommandResult result = Kvctl({"send", "--model", "kv8", kv4});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err, "kvctl: --model kv8 contradicts " + kv4 + ", which holds a Kv4 setup\n");
    EXPECT_EQ(result.out, "");

    const std::string kv8 = SetupFile("kv8.vlmw_kv", [](PARAM_KV&) {});
    result = Kvctl({"send", "--model", "kv4", kv8});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err.find("which holds a Kv8 setup"), std::string::npos) << result.err;
    EXPECT_EQ(Setting("ComPort"), -999);  // no search was run

    result = Kvctl({"send", "--model", "kv8", kv8});
    EXPECT_EQ(result.exit_code, 0) << result.err;
}

TEST_F(KvctlConnection, APortHeldByAnotherProgramAndASilentOneSayWhy) {
    StartKvsim(1, {"--host", "9600-N-8-1"});
    StartKvsim(2, {"--misbehave", "silence"});
    // This test holds COM1 as a serial program would.
    const int held = open(Link(1).c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const CommandResult result = Kvctl({"find"});
    close(held);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("Cannot find an Kv8 Interface connected to your PC.          \n"
                              "COM1 " +
                              Link(1) + ": busy: held by PID " + std::to_string(getpid())),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("; close the program that holds it: PID " + std::to_string(getpid())),
              std::string::npos);
    EXPECT_NE(result.err.find("\nCOM2 " + Link(2) + ": no reply; "), std::string::npos)
        << result.err;
}

TEST_F(KvctlConnection, AMissingBannerLineIsNamedAndTheFindStillCounts) {
    StartKvsim(1, {"--host", "9600-N-8-1", "--misbehave", "missing-banner-line"});
    const CommandResult result = Kvctl({"find"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("COM1 " + Link(1) + ": the banner lacked: Serial number\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "Communications   = COM1 @ 9600-N-8-1");
}

TEST_F(KvctlConnection, VerboseTracesEveryExchangeAndTheTraceIsOffOtherwise) {
    StartKvsim(1, {"--host", "9600-N-8-1"});
    Remember(1, 9600, 'N', 8, 1, 5, 0);
    const std::string out = dir_.File("read.vlmw_kv");
    const CommandResult quiet = Kvctl({"read", out});
    ASSERT_EQ(quiet.exit_code, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("kv.serial"), std::string::npos) << quiet.err;

    const CommandResult traced = Kvctl({"-v", "read", out});
    ASSERT_EQ(traced.exit_code, 0) << traced.err;
    const std::string& trace = traced.err;
    EXPECT_NE(trace.find("identify on COM1 at 9600-N-8-1"), std::string::npos) << trace;
    EXPECT_NE(trace.find("COM1 open " + Link(1) + " at 9600-N-8-1"), std::string::npos);
    EXPECT_NE(trace.find("COM1 sent 4 bytes: 3C 40 3A 42 |<@:B|"), std::string::npos);
    EXPECT_NE(trace.find("COM1 received in "), std::string::npos);
    // The four commands of a read, the rate change between, the image shortened.
    EXPECT_EQ(CountOf(trace, "|<@:H|"), 1);
    EXPECT_EQ(CountOf(trace, "|<@:A|"), 2);
    EXPECT_EQ(CountOf(trace, "|<@:I|"), 1);
    EXPECT_NE(trace.find("COM1 settings 57600-N-8-1"), std::string::npos);
    EXPECT_EQ(CountOf(trace, "1024 bytes: "), 2);
    EXPECT_NE(trace.find(" ... "), std::string::npos);
    EXPECT_NE(trace.find("read setup: done"), std::string::npos);
    EXPECT_NE(Kvctl({"--verbose", "find"}).err.find("kv.serial: "), std::string::npos);
}

// Readings of four kinds and a packet that fits no channel, as the interface sends them.
void MonitoredSetup(PARAM_KV& record) {
    record.read_switch[0] = 5;  // A: a command to the host, which fits no channel's text
    std::memcpy(record.read_switch_text[0], "bad:text\r", 9);
    record.chan_id_kind[1] = 2;  // B: "B,    5.0001"
    record.output_order[1] = 1;
    record.meas_format[2] = 0;  // C: "5.0001,Bore" and CR LF
    record.output_order[2] = 4;
    std::memcpy(record.chan_label[2], "Bore", 4);
    record.eop_code[2] = 2;
    record.meas_format[3] = 2;  // D: MUX10 "04A+005.0001"
    for (int row = 5; row <= 9; ++row) {
        record.gage_type[row - 1] = 7;
    }
}

TEST_F(KvctlConnection, MonitorPrintsAndLogsEveryReadingByItsChannel) {
    const std::string setup = SetupFile("monitored.vlmw_kv", MonitoredSetup);
    const std::string fifo = dir_.File("control");
    StartKvsim(1, {"--setup", setup, "--control", fifo, "--nominal", "5"});
    Remember(1, 9600, 'N', 8, 1, 5, 0);
    // The presses come once kvctl holds the port.
    std::thread presses([&fifo] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        std::ofstream(fifo) << "press B\npress C\npress D\npress A\npress B\n";
    });
    const std::string csv = dir_.File("readings.csv");
    const CommandResult result =
        Kvctl({"monitor", "--setup", setup, "--count", "5", "--duration", "30", "--csv", csv});
    presses.join();
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("Monitoring COM1 @ 9600-N-8-1"), std::string::npos) << result.err;
    EXPECT_EQ(CountOf(result.out, "\n"), 5) << result.out;
    EXPECT_EQ(CountOf(result.out, " raw "), 1) << result.out;
    EXPECT_EQ(CountOf(result.out, "\"bad:text{CR}\""), 1) << result.out;

    std::istringstream lines(Slurp(csv));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "time,channel,value,text\r");
    const char* const channels[] = {"2", "3", "4", "raw", "2"};
    for (const char* channel : channels) {
        ASSERT_TRUE(std::getline(lines, line)) << channel;
        std::vector<std::string> fields;
        std::istringstream parts(line.substr(0, line.size() - 1));
        for (std::string field; std::getline(parts, field, ',');) {
            fields.push_back(field);
        }
        ASSERT_GE(fields.size(), 4u) << line;
        EXPECT_EQ(fields[0].size(), 24u) << line;  // 2026-12-12T17:50:01.042Z
        EXPECT_EQ(fields[1], channel) << line;
        if (std::string(channel) == "raw") {
            EXPECT_EQ(fields[2], "") << line;
        } else {
            EXPECT_NEAR(std::stod(fields[2]), 5.0, 0.05) << line;
        }
    }
    EXPECT_FALSE(std::getline(lines, line)) << line;
}

// Pulled out while monitored: the monitor says the port was lost and why, and ends with the
// failure status long before its duration.
TEST_F(KvctlConnection, MonitorEndsWhenTheAdapterIsPulledOut) {
    const std::string setup = SetupFile("monitored.vlmw_kv", MonitoredSetup);
    const std::string fifo = dir_.File("control");
    StartKvsim(1, {"--setup", setup, "--control", fifo});
    Remember(1, 9600, 'N', 8, 1, 5, 0);
    std::thread pull_out([&fifo] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        std::ofstream(fifo) << "pull-out\n";
    });
    const auto start = std::chrono::steady_clock::now();
    const CommandResult result = Kvctl({"monitor", "--setup", setup, "--duration", "60"});
    pull_out.join();
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_NE(result.err.find("Monitoring COM1 @ 9600-N-8-1"), std::string::npos) << result.err;
    EXPECT_TRUE(result.err.ends_with("kvctl: the port was lost\nCOM1 " + Link(1) +
                                     ": the device was removed in the read; plug the adapter "
                                     "in again, then try again\n"))
        << result.err;
}

TEST_F(KvctlConnection, MonitorWithoutAConnectionFindsTheInterfaceFirst) {
    StartKvsim(2, {});
    const CommandResult result = Kvctl({"monitor", "--duration", "0.5"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_GT(CountOf(result.err, kChecking), 0) << result.err;
    EXPECT_NE(result.err.find("Monitoring COM2 @ 9600-N-8-1"), std::string::npos) << result.err;
    EXPECT_EQ(Setting("ComPort"), 2);
}

// The duration is the time spent monitoring: it starts at the "Monitoring" line, after the
// setup has been read, however long the read took.
TEST_F(KvctlConnection, MonitorCountsItsDurationFromTheMonitoringLine) {
    StartKvsim(1, {});
    Remember(1, 9600, 'N', 8, 1, 5, 0);
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(err[1], STDERR_FILENO);
        close(err[0]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execl(KVCTL_PATH, KVCTL_PATH, "monitor", "--duration", "1", nullptr);
        _exit(127);
    }
    close(err[1]);
    std::string text;
    std::chrono::steady_clock::time_point monitoring{};
    char buffer[256];
    for (ssize_t count; (count = read(err[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(count));
        if (monitoring == std::chrono::steady_clock::time_point{} &&
            text.find("Monitoring") != std::string::npos) {
            monitoring = std::chrono::steady_clock::now();
        }
    }
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    ASSERT_NE(monitoring, std::chrono::steady_clock::time_point{}) << text;
    const std::chrono::duration<double> reading = monitoring - start;
    const std::chrono::duration<double> monitored = end - monitoring;
    // The read of the setup before took a good part of a second.
    EXPECT_GT(reading.count(), 0.3) << text;
    EXPECT_GE(monitored.count(), 0.95) << "read for " << reading.count() << " s\n" << text;
}

}  // namespace
