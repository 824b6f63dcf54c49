#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <string>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/unnamed_file.h"

namespace {

// The kernel follows at most this many links in one path; a longer chain counts as a loop.
constexpr int kMaxLinkHops = 40;
// Temporary names: the prefix, then the number of the process that saves, then a suffix.
constexpr std::string_view kTempPrefix = ".kvsave-";
constexpr int kNameAttempts = 100;
constexpr std::size_t kMaxPidDigits = 9;

// Writes everything, retrying short writes and interruptions.
bool WriteAll(int fd, const uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save really replaces or creates: the end of a chain of links, so that the links
// survive, also when the end does not exist yet. False for a loop.
bool ResolveLinks(const std::string& path, std::string& target) {
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = current;
            return true;
        }
        char link[PATH_MAX];
        const ssize_t size = readlink(current.c_str(), link, sizeof link);
        if (size <= 0 || static_cast<std::size_t>(size) == sizeof link) {
            return false;
        }
        const std::string next(link, static_cast<std::size_t>(size));
        current = next.front() == '/' ? next : FolderOf(current) + "/" + next;
    }
    errno = ELOOP;  // the reason the system gives for a loop
    return false;
}

// Renaming over a file needs only the folder's permission; a save must not replace a file
// that the user could not write in place.
bool MayReplace(const std::string& target) {
    return faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
}

// A new file gets the permissions an ordinary create would give.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The original's owner and group where the process may set them, else its group alone; where
// neither can be kept, the file belongs to whoever saves it, as a new one would.
bool KeepOwner(int fd, const struct stat& original) {
    return fchown(fd, original.st_uid, original.st_gid) == 0 ||
           fchown(fd, static_cast<uid_t>(-1), original.st_gid) == 0;
}

// The replacement keeps the original's mode, set after the owner, whose change may cut it down.
bool KeepAttributes(int fd, const struct stat* original) {
    if (original == nullptr) {
        return fchmod(fd, NewFileMode()) == 0;
    }
    KeepOwner(fd, *original);
    return fchmod(fd, original->st_mode & 07777) == 0;
}

// The number of the process that a temporary name belongs to, 0 when it is not one of ours.
pid_t OwnerOfTempName(std::string_view name) {
    if (name.substr(0, kTempPrefix.size()) != kTempPrefix) {
        return 0;
    }
    name.remove_prefix(kTempPrefix.size());
    pid_t pid = 0;
    std::size_t digits = 0;
    for (; digits < name.size() && digits < kMaxPidDigits && name[digits] >= '0' &&
           name[digits] <= '9';
         ++digits) {
        pid = pid * 10 + (name[digits] - '0');
    }
    return digits > 0 && digits < name.size() && name[digits] == '-' ? pid : 0;
}

bool ProcessEnded(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// A save killed at the wrong moment leaves its temporary file; the next save in the folder
// removes those of the user's saves whose process has ended.
void RemoveAbandonedTemporaries(const std::string& folder) {
    // A failure here is no failure of the save, and must not become its reason.
    const int saved_errno = errno;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        errno = saved_errno;
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        const pid_t pid = OwnerOfTempName(entry->d_name);
        struct stat info {};
        if (pid > 0 && fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == geteuid() && ProcessEnded(pid)) {
            unlinkat(dirfd(dir), entry->d_name, 0);
        }
    }
    closedir(dir);
    errno = saved_errno;
}

std::string TempNamePattern(const std::string& folder) {
    return folder + "/" + std::string(kTempPrefix) + std::to_string(getpid()) + "-";
}

// The temporary file under its name. An unnamed one gets its name only when it is complete,
// so a kill leaves at most the short time until the rename; elsewhere it is named from the start.
class CTemp_File {
public:
    explicit CTemp_File(const std::string& folder) : folder_(folder) {
        fd_ = CreateUnnamedFile(folder);
        if (fd_ < 0) {
            name_ = TempNamePattern(folder) + "XXXXXX";
            fd_ = mkostemp(name_.data(), O_CLOEXEC);
            if (fd_ < 0) {
                name_.clear();
            }
        }
    }
    ~CTemp_File() {
        if (fd_ >= 0) {
            close(fd_);
        }
        if (!name_.empty()) {
            unlink(name_.c_str());
        }
    }
    CTemp_File(const CTemp_File&) = delete;
    CTemp_File& operator=(const CTemp_File&) = delete;

    int Descriptor() const { return fd_; }

    // Names an unnamed file, closes it and renames it over the target.
    bool Replace(const std::string& target) {
        if (name_.empty() && !GiveName()) {
            return false;
        }
        const bool closed = close(fd_) == 0;
        fd_ = -1;
        if (!closed || rename(name_.c_str(), target.c_str()) != 0) {
            return false;
        }
        name_.clear();
        return true;
    }

private:
    bool GiveName() {
        // The process number keeps names of different processes apart; the counter those of
        // one process, and steps past a name left by an ended process of the same number.
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            const std::string name = TempNamePattern(folder_) + std::to_string(++counter);
            if (NameUnnamedFile(fd_, name)) {
                name_ = name;
                return true;
            }
            if (errno != EEXIST) {
                return false;
            }
        }
        return false;
    }

    std::string folder_;
    std::string name_;
    int fd_ = -1;
};

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const uint8_t* data, std::size_t size) {
    std::string target;
    if (!ResolveLinks(path, target)) {
        return false;
    }
    struct stat original {};
    const bool exists = stat(target.c_str(), &original) == 0;
    if (exists && (!S_ISREG(original.st_mode) || !MayReplace(target))) {
        return false;
    }
    const std::string folder = FolderOf(target);
    RemoveAbandonedTemporaries(folder);
    CTemp_File temp(folder);
    const int fd = temp.Descriptor();
    if (fd < 0 || !KeepAttributes(fd, exists ? &original : nullptr) || !WriteAll(fd, data, size) ||
        fsync(fd) != 0 || !temp.Replace(target)) {
        return false;
    }
    SyncFolder(folder);
    return true;
}

bool ReadWholeFile(const std::string& path, std::size_t limit, std::vector<uint8_t>& bytes) {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer that may never come.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    bytes.assign(limit, 0);
    std::size_t filled = 0;
    bool ok = true;
    while (filled < limit) {
        const ssize_t got = read(fd, bytes.data() + filled, limit - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ok = false;
        }
        if (got <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    close(fd);
    bytes.resize(filled);
    return ok;
}
