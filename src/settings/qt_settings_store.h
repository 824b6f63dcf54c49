#pragma once

#include <QSettings>
#include <map>
#include <memory>
#include <string>

#include "settings/user_settings.h"
#include "setup/settings_store.h"

// The per-user settings store of the program and of kvctl: QSettings under the organisation
// and application names, with the same sections and keys on every platform. Outside a batch,
// values are read from the store each time, so a change made by another process is seen, and
// each write reaches the file at once. Inside a batch, writes are held here (QSettings would
// write them whenever the event loop runs) and reach the file together when the batch ends.
class CQt_Settings_Store : public CSettings_Store {
public:
    CQt_Settings_Store();
    // A store kept in one INI file, for tests and for tools that are told where to look.
    explicit CQt_Settings_Store(const std::string& ini_file);
    ~CQt_Settings_Store() override;

    int GetProfileInt(const std::string& section, const std::string& key,
                      int default_value) const override;
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& default_value) const override;
    void WriteProfileInt(const std::string& section, const std::string& key, int value) override;
    void WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value) override;

    // The INI file on Linux, the registry path on Windows.
    std::string Location() const override;

private:
    QVariant Value(const std::string& section, const std::string& key) const;
    void SetValue(const std::string& section, const std::string& key, const QVariant& value);
    void Flush() override;

    std::map<QString, QVariant> held_;
    std::unique_ptr<QSettings> settings_;
};
