#pragma once

#include <cstddef>
#include <string>

#include "setup/code_tables.h"
#include "setup/settings_store.h"

// Every value the settings store keeps, in one table: its section, its key, what it holds and
// what a missing value reads as. The program and kvctl read and write the store only through
// this table, so the INI file on Linux and the registry on Windows hold the same keys with the
// same types (an integer is a REG_DWORD, a text a REG_SZ). A key is added here and nowhere else.

inline constexpr const char* kRecentFileSection = "Recent File List";
// Our own section: which device each COM number stands for.
inline constexpr const char* kSerialDeviceMapSection = "SerialDeviceMap";

inline constexpr int kComPortCount = 24;  // COM1 to COM24
inline constexpr int kRecentFileCount = 4;
inline constexpr int kNoComPort = -1;  // "ComPort" before any interface was found

enum class Setting {
    kDataFileFolder,
    kComPort,
    kBaudRate,
    kParity,
    kDataBits,
    kStopBits,
    kBaudRateCode,
    kCommParamCode,
    kInstalledPorts,
    kUsePorts,
    kRecentFile,      // "File1" to "File4"
    kSerialDevice,    // "COM1" to "COM24": the device path
    kAssignedByHand,  // 24 characters "0" or "1": the map entries the user made by hand
};

enum class SettingType { kInteger, kText };

struct SettingKey {
    Setting setting;
    const char* section;
    const char* key;  // of a numbered key, the stem before its number
    SettingType type;
    int integer_default;
    const char* text_default;
    int count;  // a numbered key's last number; 0 for a single key
};

// clang-format off
inline constexpr SettingKey kSettingKeys[] = {
    {Setting::kDataFileFolder, kSettingsSection,        "DataFileFolder", SettingType::kText,    0,              "", 0},
    {Setting::kComPort,        kSettingsSection,        "ComPort",        SettingType::kInteger, kNoComPort,     "", 0},
    {Setting::kBaudRate,       kSettingsSection,        "BaudRate",       SettingType::kInteger, 9600,           "", 0},
    {Setting::kParity,         kSettingsSection,        "Parity",         SettingType::kInteger, 'N',            "", 0},
    {Setting::kDataBits,       kSettingsSection,        "DataBits",       SettingType::kInteger, 8,              "", 0},
    {Setting::kStopBits,       kSettingsSection,        "StopBits",       SettingType::kInteger, 1,              "", 0},
    {Setting::kBaudRateCode,   kSettingsSection,        "BaudRateCode",   SettingType::kInteger, kBaud9600Code,  "", 0},
    {Setting::kCommParamCode,  kSettingsSection,        "CommParamCode",  SettingType::kInteger, 0,              "", 0},
    {Setting::kInstalledPorts, kSettingsSection,        "InstalledPorts", SettingType::kText,    0,              "", 0},
    {Setting::kUsePorts,       kSettingsSection,        "UsePorts",       SettingType::kText,    0,              "", 0},
    {Setting::kRecentFile,     kRecentFileSection,      "File",           SettingType::kText,    0,              "", kRecentFileCount},
    {Setting::kSerialDevice,   kSerialDeviceMapSection, "COM",            SettingType::kText,    0,              "", kComPortCount},
    {Setting::kAssignedByHand, kSerialDeviceMapSection, "AssignedByHand", SettingType::kText,    0,              "", 0},
};
// clang-format on

constexpr bool SettingKeysInOrder() {
    for (std::size_t i = 0; i < std::size(kSettingKeys); ++i) {
        if (static_cast<std::size_t>(kSettingKeys[i].setting) != i) {
            return false;
        }
    }
    return true;
}
static_assert(SettingKeysInOrder(), "kSettingKeys has one row for each Setting, in its order");
static_assert(std::size(kSettingKeys) == static_cast<std::size_t>(Setting::kAssignedByHand) + 1);

constexpr const SettingKey& KeyOf(Setting setting) {
    return kSettingKeys[static_cast<std::size_t>(setting)];
}

// The key's name in its section: "ComPort"; of a numbered key, with its number: "File2".
std::string KeyName(Setting setting, int number = 0);

// Values read with the table's default when missing or unreadable. A numbered key takes its
// number, 1 to its count.
int ReadInteger(const CSettings_Store& store, Setting setting);
std::string ReadText(const CSettings_Store& store, Setting setting, int number = 0);
void WriteInteger(CSettings_Store& store, Setting setting, int value);
void WriteText(CSettings_Store& store, Setting setting, const std::string& value, int number = 0);
