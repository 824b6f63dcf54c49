// Unnamed files through O_TMPFILE, named with linkat.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/unnamed_file.h"

int CreateUnnamedFile(const std::string& folder) {
    return open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

bool NameUnnamedFile(int descriptor, const std::string& name) {
    // Through /proc any user may link the file; the empty path needs a capability, so it is
    // only the way left where /proc is not mounted.
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    return errno != EEXIST && linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}
