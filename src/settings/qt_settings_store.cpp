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

QVariant CQt_Settings_Store::Value(const std::string& section, const std::string& key) const {
    const QString path = KeyPath(section, key);
    if (InBatch()) {
        const auto held = held_.find(path);
        return held != held_.end() ? held->second : settings_->value(path);
    }
    settings_->sync();
    return settings_->value(path);
}

void CQt_Settings_Store::SetValue(const std::string& section, const std::string& key,
                                  const QVariant& value) {
    if (InBatch()) {
        held_[KeyPath(section, key)] = value;
        return;
    }
    settings_->setValue(KeyPath(section, key), value);
    settings_->sync();
}

int CQt_Settings_Store::GetProfileInt(const std::string& section, const std::string& key,
                                      int default_value) const {
    const QVariant value = Value(section, key);
    if (!value.isValid()) {
        return default_value;
    }
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : default_value;
}

std::string CQt_Settings_Store::GetProfileString(const std::string& section, const std::string& key,
                                                 const std::string& default_value) const {
    const QVariant value = Value(section, key);
    return value.isValid() ? value.toString().toStdString() : default_value;
}

void CQt_Settings_Store::WriteProfileInt(const std::string& section, const std::string& key,
                                         int value) {
    SetValue(section, key, value);
}

void CQt_Settings_Store::WriteProfileString(const std::string& section, const std::string& key,
                                            const std::string& value) {
    SetValue(section, key, QString::fromStdString(value));
}

void CQt_Settings_Store::Flush() {
    for (const auto& [path, value] : held_) {
        settings_->setValue(path, value);
    }
    held_.clear();
    settings_->sync();
}

std::string CQt_Settings_Store::Location() const {
    return settings_->fileName().toStdString();
}
