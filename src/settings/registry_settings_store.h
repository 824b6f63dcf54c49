#pragma once

#include <string>

#include "setup/settings_store.h"

// The per-user settings store in the Windows registry, laid out as Qt's native settings
// format lays it out, so that the program and kvctl share one store: section S, key K is the
// value K of the key HKEY_CURRENT_USER\Software\<organisation>\<application>\S. Integers are
// REG_DWORD values and texts REG_SZ values; either kind is read as either. Values are read
// from the registry each time, so a change made by another process is seen.
class CRegistry_Settings_Store : public CSettings_Store {
public:
    // The store under HKEY_CURRENT_USER\<key_path>, e.g. "Software\\Maker\\Program".
    explicit CRegistry_Settings_Store(std::string key_path);

    int GetProfileInt(const std::string& section, const std::string& key,
                      int default_value) const override;
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& default_value) const override;
    void WriteProfileInt(const std::string& section, const std::string& key, int value) override;
    void WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value) override;

    // "HKEY_CURRENT_USER\<key_path>".
    std::string Location() const override;

private:
    std::string key_path_;
};
