#pragma once

#include <map>
#include <string>
#include <utility>

// The per-user settings store, addressed by section and key. A missing or unreadable value
// yields the default. Its keys, their types and defaults are in setup/settings_keys.h.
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
    // Where the values live (a file name, a registry key); empty for a store in memory.
    virtual std::string Location() const { return ""; }

    // Writes made inside a batch may be held back; they reach the store, in one write, when
    // the outermost batch ends. Every write has reached it before EndBatch returns.
    void BeginBatch() { ++batch_depth_; }
    void EndBatch() {
        if (--batch_depth_ == 0) {
            Flush();
        }
    }

protected:
    bool InBatch() const { return batch_depth_ > 0; }
    virtual void Flush() {}

private:
    int batch_depth_ = 0;
};

// One step's changes to the store (a file opened or saved, a search), written together when
// the step ends, before it reports success.
class CSettings_Batch {
public:
    explicit CSettings_Batch(CSettings_Store& store) : store_(store) { store_.BeginBatch(); }
    ~CSettings_Batch() { store_.EndBatch(); }
    CSettings_Batch(const CSettings_Batch&) = delete;
    CSettings_Batch& operator=(const CSettings_Batch&) = delete;

private:
    CSettings_Store& store_;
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
