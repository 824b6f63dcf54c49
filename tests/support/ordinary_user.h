#pragma once

#include <functional>
#include <optional>

// The user that checks run as when the tests run as root, whose override would pass every
// permission check and make such a test vacuous.
inline constexpr unsigned kOrdinaryUid = 65534;
inline constexpr unsigned kOrdinaryGid = 65534;

// Runs the check in a child process that has dropped root's rights (as is, when not root) and
// returns its result; nothing when the rights cannot be dropped.
std::optional<bool> RunAsOrdinaryUser(const std::function<bool()>& check);
