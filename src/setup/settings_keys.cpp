#include "setup/settings_keys.h"

#include <cassert>

std::string KeyName(Setting setting, int number) {
    const SettingKey& row = KeyOf(setting);
    assert(row.count == 0 ? number == 0 : number >= 1 && number <= row.count);
    return row.count == 0 ? std::string(row.key) : row.key + std::to_string(number);
}

int ReadInteger(const CSettings_Store& store, Setting setting) {
    const SettingKey& row = KeyOf(setting);
    assert(row.type == SettingType::kInteger);
    return store.GetProfileInt(row.section, KeyName(setting), row.integer_default);
}

std::string ReadText(const CSettings_Store& store, Setting setting, int number) {
    const SettingKey& row = KeyOf(setting);
    assert(row.type == SettingType::kText);
    return store.GetProfileString(row.section, KeyName(setting, number), row.text_default);
}

void WriteInteger(CSettings_Store& store, Setting setting, int value) {
    const SettingKey& row = KeyOf(setting);
    assert(row.type == SettingType::kInteger);
    store.WriteProfileInt(row.section, KeyName(setting), value);
}

void WriteText(CSettings_Store& store, Setting setting, const std::string& value, int number) {
    const SettingKey& row = KeyOf(setting);
    assert(row.type == SettingType::kText);
    store.WriteProfileString(row.section, KeyName(setting, number), value);
}
