#pragma once

#include <string>

// A file with no name yet, in a given folder: a process killed before the file is named leaves
// nothing behind. Returns the descriptor, open for writing, or -1 where the system or the file
// system offers no such file (the caller then makes a named one).
int CreateUnnamedFile(const std::string& folder);

// Gives the unnamed file the name (a path in its folder). False when the name is taken or the
// file cannot be linked.
bool NameUnnamedFile(int descriptor, const std::string& name);
