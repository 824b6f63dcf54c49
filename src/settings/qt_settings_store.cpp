#include "settings/qt_settings_store.h"

namespace {

QString KeyPath(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}

}  // namespace

CQt_Settings_Store::CQt_Settings_Store()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QString::fromLatin1(kSettingsOrganisation),
                                            QString::fromLatin1(kSettingsApplication))) {}

CQt_Settings_Store::CQt_Settings_Store(const std::string& ini_file)
    : settings_(
          std::make_unique<QSettings>(QString::fromStdString(ini_file), QSettings::IniFormat)) {}

CQt_Settings_Store::~CQt_Settings_Store() = default;

int CQt_Settings_Store::GetProfileInt(const std::string& section, const std::string& key,
                                      int default_value) const {
    settings_->sync();
    const QVariant value = settings_->value(KeyPath(section, key));
    if (!value.isValid()) {
        return default_value;
    }
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : default_value;
}

std::string CQt_Settings_Store::GetProfileString(const std::string& section, const std::string& key,
                                                 const std::string& default_value) const {
    settings_->sync();
    const QVariant value = settings_->value(KeyPath(section, key));
    return value.isValid() ? value.toString().toStdString() : default_value;
}

void CQt_Settings_Store::WriteProfileInt(const std::string& section, const std::string& key,
                                         int value) {
    settings_->setValue(KeyPath(section, key), value);
    settings_->sync();
}

void CQt_Settings_Store::WriteProfileString(const std::string& section, const std::string& key,
                                            const std::string& value) {
    settings_->setValue(KeyPath(section, key), QString::fromStdString(value));
    settings_->sync();
}

std::string CQt_Settings_Store::Location() const {
    return settings_->fileName().toStdString();
}
