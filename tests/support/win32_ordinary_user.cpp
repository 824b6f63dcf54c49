#include "support/ordinary_user.h"

// Windows has no root whose override a test would need to shed: the tests that ask for an
// ordinary user skip.
std::optional<bool> RunAsOrdinaryUser(const std::function<bool()>&) {
    return std::nullopt;
}
