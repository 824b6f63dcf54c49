#include "settings/registry_settings_store.h"
#include "settings/user_settings.h"

// Where Qt's native settings format keeps the program's user settings on Windows.
std::unique_ptr<CSettings_Store> OpenUserSettings() {
    return std::make_unique<CRegistry_Settings_Store>(
        std::string("Software\\") + kSettingsOrganisation + "\\" + kSettingsApplication);
}
