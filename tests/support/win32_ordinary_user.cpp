#include "support/ordinary_user.h"

// On Windows a file's read-only attribute binds every user, administrators included, and there
// is no root whose rights a check would have to shed: it runs as it is.
std::optional<bool> RunAsOrdinaryUser(const std::function<bool()>& check) {
    return check();
}
