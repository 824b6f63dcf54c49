#include <gtest/gtest.h>

#include "settings/qt_settings_store.h"
#include "support/temp_dir.h"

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

TEST(QtSettingsStore, UserStoreIsNamedAfterTheCompanyAndTheProgram) {
    CQt_Settings_Store store;
    EXPECT_NE(store.Location().find("Velmorrow Systems"), std::string::npos) << store.Location();
    EXPECT_NE(store.Location().find("Kv Interface Setup"), std::string::npos) << store.Location();
}

}  // namespace
