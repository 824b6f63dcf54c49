#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Replaces a file's contents in one step: the data goes to a temporary file in the same
// folder, reaches the disk, and is then renamed over the target. On any failure the target is
// untouched and the temporary file is gone. A file that the user may not write is refused; a
// replaced file keeps its mode, and its owner and group where the process may set them. A
// target that is a symbolic link (or a chain of them) keeps its links, also when the file they
// name does not exist yet; a loop is refused.
bool ReplaceFileContents(const std::string& path, const uint8_t* data, std::size_t size);

// Reads at most `limit` bytes of a regular file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::size_t limit, std::vector<uint8_t>& bytes);
