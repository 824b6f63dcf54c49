#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "setup/param_kv.h"

// The rules of the Send Command to Host dialog: channel A's read switch sends up to 40 bytes,
// written in the brace notation; a 0 byte cannot be sent, so it is never stored.

inline constexpr std::size_t kHostCommandLimit = 40;  // characters typed, bytes stored

// The box's text of a stored command (row 1's read_switch_text).
std::string HostCommandText(const PARAM_KV& record);
// The bytes a box's whole text stands for: decoded, 0 bytes removed, the first 40 kept.
std::string HostCommandBytes(std::string_view text);
// OK writes the command into row 1's field, zero-filled to its 41 bytes.
void StoreHostCommand(PARAM_KV& record, std::string_view bytes);
