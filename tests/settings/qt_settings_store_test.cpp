#include <gtest/gtest.h>

#include "settings/qt_settings_store.h"
#include "setup/settings_keys.h"
#include "support/temp_dir.h"

#include <vector>

namespace {

TEST(QtSettingsStore, KeepsIntegersAndTextsBySectionAndKey) {
    CTemp_Dir dir;
    const std::string file = dir.File("settings.ini");
    {
        CQt_Settings_Store store(file);
        store.WriteProfileInt("Settings", "ComPort", 12);
        store.WriteProfileInt("Settings", "Parity", 'E');
        store.WriteProfileString("Settings", "DataFileFolder", "/home/u/setups \xC3\xA9");
        store.WriteProfileString("Recent File List", "File1", "/tmp/a.vlmw_kv");
    }
    // A second store on the same file sees what the first one wrote.
    CQt_Settings_Store store(file);
    EXPECT_EQ(store.GetProfileInt("Settings", "ComPort", -1), 12);
    EXPECT_EQ(store.GetProfileInt("Settings", "Parity", 78), 'E');
    EXPECT_EQ(store.GetProfileString("Settings", "DataFileFolder", ""), "/home/u/setups \xC3\xA9");
    EXPECT_EQ(store.GetProfileString("Recent File List", "File1", ""), "/tmp/a.vlmw_kv");
    EXPECT_EQ(store.GetProfileString("Recent File List", "File2", "none"), "none");
}

TEST(QtSettingsStore, MissingOrUnreadableValuesGiveTheDefault) {
    CTemp_Dir dir;
    CQt_Settings_Store store(dir.File("settings.ini"));
    EXPECT_EQ(store.GetProfileInt("Settings", "BaudRate", 9600), 9600);
    EXPECT_EQ(store.GetProfileString("Settings", "UsePorts", ""), "");
    store.WriteProfileString("Settings", "BaudRate", "fast");
    EXPECT_EQ(store.GetProfileInt("Settings", "BaudRate", 9600), 9600);
    store.WriteProfileString("Settings", "BaudRate", "19200");
    EXPECT_EQ(store.GetProfileInt("Settings", "BaudRate", 9600), 19200);
}

// Each key of the table, numbered ones at their first and last number: its default while
// absent, then what was written, as another store on the file reads it.
TEST(QtSettingsStore, EveryKeyOfTheTableGivesItsDefaultThenWhatWasWritten) {
    CTemp_Dir dir;
    const std::string file = dir.File("settings.ini");
    CQt_Settings_Store writer(file);
    CQt_Settings_Store reader(file);
    for (const SettingKey& row : kSettingKeys) {
        for (const int number :
             row.count == 0 ? std::vector<int>{0} : std::vector<int>{1, row.count}) {
            const std::string name = KeyName(row.setting, number);
            if (row.type == SettingType::kInteger) {
                EXPECT_EQ(ReadInteger(reader, row.setting), row.integer_default) << name;
                WriteInteger(writer, row.setting, row.integer_default + 7);
                EXPECT_EQ(ReadInteger(reader, row.setting), row.integer_default + 7) << name;
            } else {
                EXPECT_EQ(ReadText(reader, row.setting, number), row.text_default) << name;
                WriteText(writer, row.setting, "value of " + name, number);
                EXPECT_EQ(ReadText(reader, row.setting, number), "value of " + name) << name;
                EXPECT_EQ(reader.GetProfileString(row.section, name, ""), "value of " + name);
            }
        }
    }
}

// Writes inside a batch are seen by the store that made them at once, by the file only when
// the outermost batch ends.
TEST(QtSettingsStore, ABatchReachesTheFileWhenItsOutermostScopeEnds) {
    CTemp_Dir dir;
    const std::string file = dir.File("settings.ini");
    CQt_Settings_Store store(file);
    CQt_Settings_Store other(file);
    {
        CSettings_Batch step(store);
        WriteInteger(store, Setting::kComPort, 3);
        {
            CSettings_Batch inner(store);
            WriteText(store, Setting::kDataFileFolder, "/setups");
        }
        EXPECT_EQ(ReadInteger(store, Setting::kComPort), 3);
        EXPECT_EQ(ReadText(store, Setting::kDataFileFolder), "/setups");
        EXPECT_EQ(ReadInteger(other, Setting::kComPort), kNoComPort);
        EXPECT_EQ(ReadText(other, Setting::kDataFileFolder), "");
    }
    EXPECT_EQ(ReadInteger(other, Setting::kComPort), 3);
    EXPECT_EQ(ReadText(other, Setting::kDataFileFolder), "/setups");
}

TEST(QtSettingsStore, UserStoreIsNamedAfterTheCompanyAndTheProgram) {
    CQt_Settings_Store store;
    EXPECT_NE(store.Location().find("Velmorrow Systems"), std::string::npos) << store.Location();
    EXPECT_NE(store.Location().find("Kv Interface Setup"), std::string::npos) << store.Location();
}

}  // namespace
