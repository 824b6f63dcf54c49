// kvctl settings: every key of the settings store that kvctl shares with the program, with its
// type, its default and the value in effect, and where the store lives.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kvctl.h"
#include "settings/user_settings.h"
#include "setup/settings_keys.h"

namespace {

// No value of the store holds this, so it tells a missing value from one equal to the default.
constexpr const char* kAbsent = "\x01";

struct SettingRow {
    std::string section;
    std::string key;
    std::string type;
    std::string default_value;
    std::string value;
    bool stored = false;  // false: the store has none, the default holds
};

std::string DefaultText(const SettingKey& row) {
    return row.type == SettingType::kInteger ? std::to_string(row.integer_default)
                                             : std::string(row.text_default);
}

// Single keys always; of a numbered key, only the numbers that hold something.
std::vector<SettingRow> Rows(const CSettings_Store& store) {
    std::vector<SettingRow> rows;
    for (const SettingKey& key : kSettingKeys) {
        const int first = key.count == 0 ? 0 : 1;
        for (int number = first; number <= key.count; ++number) {
            const std::string name = KeyName(key.setting, number);
            const std::string value = store.GetProfileString(key.section, name, kAbsent);
            const bool stored = value != kAbsent;
            if (key.count != 0 && (!stored || value.empty())) {
                continue;
            }
            rows.push_back({key.section, name,
                            key.type == SettingType::kInteger ? "integer" : "text",
                            DefaultText(key), stored ? value : "", stored});
        }
    }
    return rows;
}

void PrintTable(const std::vector<SettingRow>& rows) {
    std::printf("%-16s %-15s %-8s %-8s %s\n", "Section", "Key", "Type", "Default", "Value");
    for (const SettingRow& row : rows) {
        const std::string value = row.stored ? row.value : "(not set)";
        std::printf("%-16s %-15s %-8s %-8s %s\n", row.section.c_str(), row.key.c_str(),
                    row.type.c_str(), row.default_value.c_str(), value.c_str());
    }
}

void PrintTsv(const std::vector<SettingRow>& rows) {
    std::printf("Section\tKey\tType\tDefault\tStored\tValue\n");
    for (const SettingRow& row : rows) {
        std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", row.section.c_str(), row.key.c_str(),
                    row.type.c_str(), row.default_value.c_str(), row.stored ? "yes" : "no",
                    row.value.c_str());
    }
}

}  // namespace

int RunSettings(const SettingsOptions& options) {
    const std::unique_ptr<CSettings_Store> store = OpenUserSettings();
    const std::vector<SettingRow> rows = Rows(*store);
    if (options.tsv) {
        PrintTsv(rows);
    } else {
        std::printf("Stored in %s\n", store->Location().c_str());
        PrintTable(rows);
    }
    return kExitOk;
}
