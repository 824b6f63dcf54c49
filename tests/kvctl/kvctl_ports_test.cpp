#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    EXPECT_EQ(LineOf(result.out, "COM20"), "COM20  yes        yes     /dev/null");
    EXPECT_EQ(LineOf(result.out, "COM21"), "COM21  no         no");
    EXPECT_EQ(LineOf(result.out, "COM22"), "COM22  yes        no      /dev/zero");
    EXPECT_EQ(LineOf(result.out, "COM24"), "COM24  no         no");
    EXPECT_EQ(RunCommand(KVCTL_PATH, {"ports", "extra"}).exit_code, 2);

    const CommandResult tsv = RunCommand(KVCTL_PATH, {"ports", "--tsv"});
    ASSERT_EQ(tsv.exit_code, 0) << tsv.err;
    EXPECT_EQ(tsv.out.substr(0, tsv.out.find('\n')), "Port\tInstalled\tUsable\tDescription");
    EXPECT_NE(tsv.out.find("\nCOM20\tyes\tyes\t/dev/null\n"), std::string::npos) << tsv.out;
    EXPECT_NE(tsv.out.find("\nCOM21\tno\tno\t\n"), std::string::npos) << tsv.out;
    EXPECT_NE(tsv.out.find("\nCOM22\tyes\tno\t/dev/zero\n"), std::string::npos) << tsv.out;
}

}  // namespace
