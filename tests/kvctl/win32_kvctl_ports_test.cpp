// kvctl ports on Windows: the inventory comes from the program's registry key and the system's
// device map.

#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "settings/registry_settings_store.h"
#include "support/run_command.h"

namespace {

constexpr const char* kProgramKey = "Software\\Velmorrow Systems\\Kv Interface Setup";
constexpr const char* kBackupKey = "Software\\Velmorrow Systems\\Kv Interface Setup (kept by test)";

// kvctl with the program's settings emptied; settings that were there come back afterwards.
class KvctlPorts : public ::testing::Test {
protected:
    void SetUp() override {
        RegDeleteTreeA(HKEY_CURRENT_USER, kBackupKey);
        had_settings_ = Copy(kProgramKey, kBackupKey);
        RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
    }
    void TearDown() override {
        RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        if (had_settings_) {
            Copy(kBackupKey, kProgramKey);
            RegDeleteTreeA(HKEY_CURRENT_USER, kBackupKey);
        }
    }

    static bool Copy(const char* from, const char* to) {
        HKEY source = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, from, 0, KEY_READ, &source) != ERROR_SUCCESS) {
            return false;
        }
        HKEY target = nullptr;
        bool copied = false;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, to, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target,
                            nullptr) == ERROR_SUCCESS) {
            copied = RegCopyTreeA(source, nullptr, target) == ERROR_SUCCESS;
            RegCloseKey(target);
        }
        RegCloseKey(source);
        return copied;
    }

    static std::string LineOf(const std::string& out, const std::string& port) {
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (line.rfind(port + " ", 0) == 0) {
                return line;
            }
        }
        return "";
    }

    bool had_settings_ = false;
    CRegistry_Settings_Store store_{kProgramKey};
};

TEST_F(KvctlPorts, ListsTheMapWithInstalledAndUsable) {
    // COM20 is a device entered by hand, COM21 one that does not exist; COM22 is installed but
    // the user has unticked it.
    std::string installed(24, '0');
    std::string use(24, '0');
    installed[21] = '1';
    use[19] = '1';
    store_.WriteProfileString("SerialDeviceMap", "COM20", "NUL");
    store_.WriteProfileString("SerialDeviceMap", "COM21", "KVNOSUCHDEVICE");
    store_.WriteProfileString("SerialDeviceMap", "COM22", "NUL");
    store_.WriteProfileString("Settings", "InstalledPorts", installed);
    store_.WriteProfileString("Settings", "UsePorts", use);

    const CommandResult result = RunCommand(KVCTL_PATH, {"ports"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // NUL opens, but it is no serial line: the Opens column says so.
    EXPECT_EQ(LineOf(result.out, "COM20"),
              "COM20  yes        yes     no     NUL  (not a serial device; assign the path of a "
              "serial device in Available Serial Ports)");
    EXPECT_EQ(LineOf(result.out, "COM21"), "COM21  no         no");
    EXPECT_EQ(LineOf(result.out, "COM22"),
              "COM22  yes        no      no     NUL  (not a serial device; assign the path of a "
              "serial device in Available Serial Ports)");
    EXPECT_EQ(LineOf(result.out, "COM24"), "COM24  no         no");
    // What kvctl found is written back where the program reads it.
    EXPECT_EQ(store_.GetProfileString("Settings", "InstalledPorts", "").substr(19, 3), "101");
    EXPECT_EQ(RunCommand(KVCTL_PATH, {"ports", "extra"}).exit_code, 2);
}

}  // namespace
