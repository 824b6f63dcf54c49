#include "setup/settings_store.h"

#include <cstdlib>

int CMemory_Settings_Store::GetProfileInt(const std::string& section, const std::string& key,
                                          int default_value) const {
    const auto found = values_.find({section, key});
    if (found == values_.end()) {
        return default_value;
    }
    char* end = nullptr;
    const long value = std::strtol(found->second.c_str(), &end, 10);
    return end == found->second.c_str() ? default_value : static_cast<int>(value);
}

std::string CMemory_Settings_Store::GetProfileString(const std::string& section,
                                                     const std::string& key,
                                                     const std::string& default_value) const {
    const auto found = values_.find({section, key});
    return found == values_.end() ? default_value : found->second;
}

void CMemory_Settings_Store::WriteProfileInt(const std::string& section, const std::string& key,
                                             int value) {
    values_[{section, key}] = std::to_string(value);
}

void CMemory_Settings_Store::WriteProfileString(const std::string& section, const std::string& key,
                                                const std::string& value) {
    values_[{section, key}] = value;
}

bool CMemory_Settings_Store::Contains(const std::string& section, const std::string& key) const {
    return values_.count({section, key}) != 0;
}
