#pragma once

#include <string>
#include <vector>

#include "setup/settings_keys.h"

// The most recently opened or saved setup files, newest first, kept in the settings store
// under "File1" to "File4" and written there on every change, so a crash loses nothing.
class CRecent_File_List {
public:
    explicit CRecent_File_List(CSettings_Store& settings);

    const std::vector<std::string>& Entries() const { return entries_; }
    // Puts the path first; an entry for the same file moves up instead of repeating.
    void Add(const std::string& path);
    void Remove(const std::string& path);
    void Load();

private:
    void Store();

    CSettings_Store& settings_;
    std::vector<std::string> entries_;
};

// True when both paths name the same file (after making them absolute and resolving links).
bool SameFilePath(const std::string& a, const std::string& b);
