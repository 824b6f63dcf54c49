#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

// kvctl with its settings store in a fresh folder.
class KvctlPorts : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1);
        std::filesystem::create_directories(dir_.Path() / "Velmorrow Systems");
    }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    void WriteSettings(const std::string& text) { std::ofstream(Conf()) << text; }
    std::string Conf() const {
        return (dir_.Path() / "Velmorrow Systems" / "Kv Interface Setup.conf").string();
    }
    static std::string LineOf(const std::string& out, const std::string& port) {
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(port + " ", 0) == 0) {
                return line;
            }
        }
        return "";
    }

    CTemp_Dir dir_;
};

TEST_F(KvctlPorts, ListsTheMapWithInstalledAndUsable) {
    // COM20 is a device entered by hand, COM21 one that does not exist; COM22 is installed but
    // the user has unticked it.
    std::string installed(24, '0');
    std::string use(24, '0');
    installed[21] = '1';
    use[19] = '1';
    WriteSettings(
        "[SerialDeviceMap]\nCOM20=/dev/null\nCOM21=/nonexistent/tty\nCOM22=/dev/zero\n"
        "[Settings]\nInstalledPorts=" +
        installed + "\nUsePorts=" + use + "\n");
    const CommandResult result = RunCommand(KVCTL_PATH, {"ports"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // Neither /dev/null nor /dev/zero is a serial line: the Opens column says so.
    EXPECT_EQ(LineOf(result.out, "COM20"),
              "COM20  yes        yes     no     /dev/null  (not a serial device; assign the path "
              "of a serial device in Available Serial Ports)");
    EXPECT_EQ(LineOf(result.out, "COM21"), "COM21  no         no");
    EXPECT_EQ(LineOf(result.out, "COM22"),
              "COM22  yes        no      no     /dev/zero  (not a serial device; assign the path "
              "of a serial device in Available Serial Ports)");
    EXPECT_EQ(LineOf(result.out, "COM24"), "COM24  no         no");

    const CommandResult tsv = RunCommand(KVCTL_PATH, {"ports", "--tsv"});
    ASSERT_EQ(tsv.exit_code, 0) << tsv.err;
    EXPECT_EQ(tsv.out.substr(0, tsv.out.find('\n')),
              "Port\tInstalled\tUsable\tOpens\tDescription\tReason");
    EXPECT_NE(tsv.out.find("\nCOM20\tyes\tyes\tno\t/dev/null\tnot a serial device; "),
              std::string::npos)
        << tsv.out;
    EXPECT_NE(tsv.out.find("\nCOM21\tno\tno\t\t\t\n"), std::string::npos) << tsv.out;
    EXPECT_EQ(RunCommand(KVCTL_PATH, {"ports", "extra"}).exit_code, 2);

    EXPECT_NE(tsv.out.find("\nCOM22\tyes\tno\tno\t/dev/zero\tnot a serial device; "),
              std::string::npos)
        << tsv.out;
}

// Every single key of the table, stored or not; numbered keys only where they hold a path.
TEST_F(KvctlPorts, SettingsListsEveryKeyWithItsDefaultAndWhatIsStored) {
    WriteSettings(
        "[Settings]\nComPort=3\nDataFileFolder=\n"
        "[Recent%20File%20List]\nFile1=\nFile2=/setups/line 4.vlmw_kv\n"
        "[SerialDeviceMap]\nCOM5=/dev/ttyUSB0\n");
    const CommandResult tsv = RunCommand(KVCTL_PATH, {"settings", "--tsv"});
    ASSERT_EQ(tsv.exit_code, 0) << tsv.err;
    EXPECT_EQ(tsv.out,
              "Section\tKey\tType\tDefault\tStored\tValue\n"
              "Settings\tDataFileFolder\ttext\t\tyes\t\n"
              "Settings\tComPort\tinteger\t-1\tyes\t3\n"
              "Settings\tBaudRate\tinteger\t9600\tno\t\n"
              "Settings\tParity\tinteger\t78\tno\t\n"
              "Settings\tDataBits\tinteger\t8\tno\t\n"
              "Settings\tStopBits\tinteger\t1\tno\t\n"
              "Settings\tBaudRateCode\tinteger\t5\tno\t\n"
              "Settings\tCommParamCode\tinteger\t0\tno\t\n"
              "Settings\tInstalledPorts\ttext\t\tno\t\n"
              "Settings\tUsePorts\ttext\t\tno\t\n"
              "Recent File List\tFile2\ttext\t\tyes\t/setups/line 4.vlmw_kv\n"
              "SerialDeviceMap\tCOM5\ttext\t\tyes\t/dev/ttyUSB0\n"
              "SerialDeviceMap\tAssignedByHand\ttext\t\tno\t\n");

    const CommandResult table = RunCommand(KVCTL_PATH, {"settings"});
    ASSERT_EQ(table.exit_code, 0) << table.err;
    EXPECT_EQ(table.out.substr(0, table.out.find('\n')), "Stored in " + Conf());
    EXPECT_NE(table.out.find("\nSettings         BaudRate        integer  9600     (not set)\n"),
              std::string::npos)
        << table.out;
}

TEST_F(KvctlPorts, AssignsAndUnassignsADeviceByHandAndRefusesWhatCannotBe) {
    WriteSettings("[SerialDeviceMap]\nCOM2=/dev/zero\n");
    // A path that does not exist: refused, nothing stored.
    CommandResult result =
        RunCommand(KVCTL_PATH, {"ports", "--assign", "COM5", "/nonexistent/ttyUSB7"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "kvctl: The device /nonexistent/ttyUSB7 does not exist.\n");
    EXPECT_EQ(LineOf(RunCommand(KVCTL_PATH, {"ports"}).out, "COM5"), "COM5   no         no");

    // COM2 is taken by an installed device; /dev/zero has a number already.
    result = RunCommand(KVCTL_PATH, {"ports", "--assign", "COM2", "/dev/null"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "kvctl: COM2 already belongs to an installed device.\n");
    result = RunCommand(KVCTL_PATH, {"ports", "--assign", "COM5", "/dev/zero"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "kvctl: The device /dev/zero is already COM2.\n");

    result = RunCommand(KVCTL_PATH, {"ports", "--assign", "COM5", "/dev/null"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(LineOf(result.out, "COM5").rfind("COM5   yes        yes     no     /dev/null  (", 0),
              0u)
        << result.out;
    std::ifstream conf(Conf());
    const std::string text{std::istreambuf_iterator<char>(conf), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("COM5=/dev/null"), std::string::npos) << text;

    // Only a hand-made entry can be removed.
    result = RunCommand(KVCTL_PATH, {"ports", "--unassign", "COM2"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "kvctl: COM2 has no device assigned by hand.\n");
    result = RunCommand(KVCTL_PATH, {"ports", "--unassign", "COM5"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(LineOf(result.out, "COM5"), "COM5   no         no");

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"ports", "--assign", "COM5"}, {"ports", "--unassign"}}) {
        EXPECT_EQ(RunCommand(KVCTL_PATH, args).exit_code, 2) << args.size();
    }
    EXPECT_EQ(RunCommand(KVCTL_PATH, {"ports", "--assign", "COM25", "/dev/null"}).exit_code, 1);
}

}  // namespace
