#pragma once

#include <map>
#include <string>
#include <utility>

// The per-user settings store, addressed by section and key. A missing or unreadable value
// yields the default.
class CSettings_Store {
public:
    virtual ~CSettings_Store() = default;
    virtual int GetProfileInt(const std::string& section, const std::string& key,
                              int default_value) const = 0;
    virtual std::string GetProfileString(const std::string& section, const std::string& key,
                                         const std::string& default_value) const = 0;
    virtual void WriteProfileInt(const std::string& section, const std::string& key, int value) = 0;
    virtual void WriteProfileString(const std::string& section, const std::string& key,
                                    const std::string& value) = 0;
};

inline constexpr const char* kSettingsSection = "Settings";

// A store that lives in memory only; integers and texts share one map as the registry does.
class CMemory_Settings_Store : public CSettings_Store {
public:
    int GetProfileInt(const std::string& section, const std::string& key,
                      int default_value) const override;
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& default_value) const override;
    void WriteProfileInt(const std::string& section, const std::string& key, int value) override;
    void WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value) override;
    bool Contains(const std::string& section, const std::string& key) const;

private:
    std::map<std::pair<std::string, std::string>, std::string> values_;
};
