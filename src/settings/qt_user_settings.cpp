#include "settings/qt_settings_store.h"
#include "settings/user_settings.h"

std::unique_ptr<CSettings_Store> OpenUserSettings() {
    return std::make_unique<CQt_Settings_Store>();
}
