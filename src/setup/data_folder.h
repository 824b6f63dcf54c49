#pragma once

#include <string>

#include "setup/settings_store.h"

// The path made absolute against the current folder, so that it still names the same file
// when the program is started from another folder; the path as given when that fails.
std::string AbsolutePath(const std::string& path);
// The folder of a path: the text before its last separator, empty when it has none.
std::string DataFileFolderOf(const std::string& path);
// Remembers the folder of a setup file that was opened or saved.
void StoreDataFileFolder(CSettings_Store& settings, const std::string& path);
std::string StoredDataFileFolder(const CSettings_Store& settings);
