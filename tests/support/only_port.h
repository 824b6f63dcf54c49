#pragma once

#include <string>

#include "setup/settings_store.h"

// The device at `path` becomes COM1, the only port that a search may use.
inline void MakeTheOnlyPort(CSettings_Store& store, const std::string& path) {
    store.WriteProfileString("SerialDeviceMap", "COM1", path);
    store.WriteProfileString("Settings", "InstalledPorts", std::string(24, '1'));
    store.WriteProfileString("Settings", "UsePorts", "1" + std::string(23, '0'));
}
