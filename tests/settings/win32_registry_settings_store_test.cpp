// The registry store: the layout of Qt's native settings format, both kinds of value, and the
// program's own key for kvctl.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "settings/registry_settings_store.h"
#include "settings/user_settings.h"
#include "setup/settings_keys.h"

namespace {

std::wstring Wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// A key of its own under HKEY_CURRENT_USER for each test, which may run beside the others,
// removed with everything in it.
class RegistryStore : public ::testing::Test {
protected:
    void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str()); }
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str()); }

    void Put(const char* section, const char* name, DWORD type, const void* data, DWORD size) {
        const std::string key = path_ + "\\" + section;
        HKEY handle = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, &handle, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(handle, Wide(name).c_str(), 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(handle);
    }
    // The type and the raw bytes of a value as another program would read them.
    DWORD TypeOf(const char* section, const char* name, std::string& bytes) {
        const std::string key = path_ + "\\" + section;
        DWORD type = 0;
        char data[256] = {};
        DWORD size = sizeof data;
        if (RegGetValueW(HKEY_CURRENT_USER, Wide(key).c_str(), Wide(name).c_str(),
                         RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size) != ERROR_SUCCESS) {
            return REG_NONE;
        }
        bytes.assign(data, size);
        return type;
    }

    const std::string path_ = std::string("Software\\Velmorrow Systems\\Kv Store Test ") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    CRegistry_Settings_Store store_{path_};
};

TEST_F(RegistryStore, WritesSectionsAsKeysAndValuesAsQtDoes) {
    store_.WriteProfileInt("Settings", "MainWindowX", -12);
    store_.WriteProfileString("Settings", "UsePorts", "0010");
    store_.WriteProfileString("SerialDeviceMap", "COM3", "COM3");
    store_.WriteProfileString("Settings", "Odd", "@at the start");

    std::string bytes;
    ASSERT_EQ(TypeOf("Settings", "MainWindowX", bytes), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(bytes.data()), -12);
    ASSERT_EQ(TypeOf("Settings", "UsePorts", bytes), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data())), L"0010");
    EXPECT_EQ(TypeOf("SerialDeviceMap", "COM3", bytes), static_cast<DWORD>(REG_SZ));
    // Qt keeps a leading '@' doubled, since '@' starts its encodings of other types.
    ASSERT_EQ(TypeOf("Settings", "Odd", bytes), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data())), L"@@at the start");

    EXPECT_EQ(store_.GetProfileInt("Settings", "MainWindowX", 0), -12);
    EXPECT_EQ(store_.GetProfileString("Settings", "UsePorts", ""), "0010");
    EXPECT_EQ(store_.GetProfileString("Settings", "Odd", ""), "@at the start");
    EXPECT_EQ(store_.Location(),
              "HKEY_CURRENT_USER\\Software\\Velmorrow Systems\\Kv Store Test "
              "WritesSectionsAsKeysAndValuesAsQtDoes");
}

TEST_F(RegistryStore, ReadsBothKindsAsEither) {
    const DWORD number = 57600;
    Put("Settings", "Baud", REG_DWORD, &number, sizeof number);
    const wchar_t text[] = L" 42 ";
    Put("Settings", "Text", REG_SZ, text, sizeof text);
    const wchar_t word[] = L"forty";
    Put("Settings", "Word", REG_SZ, word, sizeof word);
    // Written by another program without the terminating zero.
    const wchar_t bare[] = {L'C', L'O', L'M', L'2'};
    Put("Settings", "Bare", REG_SZ, bare, sizeof bare);
    const char binary[] = {1, 2};
    Put("Settings", "Binary", REG_BINARY, binary, sizeof binary);

    struct Case {
        const char* key;
        int as_int;
        const char* as_text;
    };
    const Case cases[] = {
        {"Baud", 57600, "57600"}, {"Text", 42, " 42 "},      {"Word", -1, "forty"},
        {"Bare", -1, "COM2"},     {"Binary", -1, "default"}, {"Missing", -1, "default"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store_.GetProfileInt("Settings", c.key, -1), c.as_int) << c.key;
        EXPECT_EQ(store_.GetProfileString("Settings", c.key, "default"), c.as_text) << c.key;
    }
    EXPECT_EQ(store_.GetProfileString("No Such Section", "Baud", "default"), "default");
}

TEST_F(RegistryStore, TextsKeepCharactersBeyondAscii) {
    store_.WriteProfileString("Settings", "DataFileFolder",
                              "C:\\Messdaten\\Gr\xC3\xB6\xC3\x9F"
                              "e");
    EXPECT_EQ(store_.GetProfileString("Settings", "DataFileFolder", ""),
              "C:\\Messdaten\\Gr\xC3\xB6\xC3\x9F"
              "e");
    std::string bytes;
    ASSERT_EQ(TypeOf("Settings", "DataFileFolder", bytes), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data())),
              L"C:\\Messdaten\\Gr\u00F6\u00DFe");
}

// Every key of the table as the program's Qt store keeps it: an integer as a REG_DWORD, a
// text as a REG_SZ, so that the program and kvctl read each other's values.
TEST_F(RegistryStore, EveryKeyOfTheTableHasItsRegistryType) {
    for (const SettingKey& row : kSettingKeys) {
        const int number = row.count;  // the last of a numbered key, 0 for a single one
        const std::string name = KeyName(row.setting, number);
        std::string bytes;
        if (row.type == SettingType::kInteger) {
            EXPECT_EQ(ReadInteger(store_, row.setting), row.integer_default) << name;
            WriteInteger(store_, row.setting, -5);
            ASSERT_EQ(TypeOf(row.section, name.c_str(), bytes), static_cast<DWORD>(REG_DWORD))
                << name;
            EXPECT_EQ(ReadInteger(store_, row.setting), -5) << name;
        } else {
            EXPECT_EQ(ReadText(store_, row.setting, number), row.text_default) << name;
            WriteText(store_, row.setting, "C:\\Setups", number);
            ASSERT_EQ(TypeOf(row.section, name.c_str(), bytes), static_cast<DWORD>(REG_SZ)) << name;
            EXPECT_EQ(ReadText(store_, row.setting, number), "C:\\Setups") << name;
        }
    }
}

TEST(UserSettings, IsTheProgramsOwnKey) {
    const auto store = OpenUserSettings();
    const auto* registry = dynamic_cast<const CRegistry_Settings_Store*>(store.get());
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->Location(),
              "HKEY_CURRENT_USER\\Software\\Velmorrow Systems\\Kv Interface Setup");
}

}  // namespace
