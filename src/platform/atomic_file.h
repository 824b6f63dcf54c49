#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Replaces a file's contents in one step: the data goes to a temporary file in the same
// folder, reaches the disk, and is then renamed over the target. On any failure the target is
// untouched and the temporary file is gone. A target that is a symbolic link keeps its link.
bool ReplaceFileContents(const std::string& path, const uint8_t* data, std::size_t size);

// Reads at most `limit` bytes of a regular file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::size_t limit, std::vector<uint8_t>& bytes);
