#pragma once

#include <memory>

#include "setup/settings_store.h"

inline constexpr const char* kSettingsOrganisation = "Velmorrow Systems";
inline constexpr const char* kSettingsApplication = "Kv Interface Setup";

// The user's settings store that the program keeps, for tools that share it: the INI file of
// the program on Linux, the program's registry key on Windows.
std::unique_ptr<CSettings_Store> OpenUserSettings();
