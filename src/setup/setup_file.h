#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "setup/param_kv.h"

// A setup file: a 16-byte head holding the value 16, the record, 640 zero bytes and an end mark.
inline constexpr std::size_t kSetupFileSize = 1696;
using SetupFileImage = std::array<uint8_t, kSetupFileSize>;

enum class SetupReadResult {
    kAccepted,
    kCannotOpen,  // the file could not be opened for reading
    kInvalid,     // opened, but not a setup file
};

SetupFileImage EncodeSetupFile(const PARAM_KV& record);
// Fills `record` only when the image is a valid setup file.
bool DecodeSetupFile(const uint8_t* data, std::size_t size, PARAM_KV& record);

// Reads and checks the whole file before `record` is touched: a rejected file changes nothing.
SetupReadResult ReadSetupFile(const std::string& path, PARAM_KV& record);
// Writes the record as given (normalising is the caller's). The file is replaced in one step:
// on any failure the previous file stays as it was.
bool WriteSetupFile(const std::string& path, const PARAM_KV& record);

// The messages the user sees, with the path as given.
std::string SaveFailedMessage(const std::string& path);
std::string OpenFailedMessage(const std::string& path);
std::string InvalidFileMessage(const std::string& path);
