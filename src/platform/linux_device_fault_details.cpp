// Details of a refused open on Linux: the owning group from the device node, the holder from
// /proc/locks (advisory locks, which serial programs take) or else from the open descriptors
// of the processes this user may look at.

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/device_fault_details.h"

namespace fs = std::filesystem;

namespace {

// Looks the group up with the reentrant call into a 4096-byte buffer; when the lookup fails or
// finds no entry, the number itself is returned, so the detail is never empty.
std::string GroupName(gid_t gid) {
    std::vector<char> buffer(4096);
    group entry{};
    group* found = nullptr;
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        return std::to_string(gid);
    }
    return found->gr_name;
}

// Checks the effective group first, then the supplementary ones; the first getgroups call only
// asks for their count, and a count that changes before the second call reads as not in the group.
bool ProgramHasGroup(gid_t gid) {
    if (getegid() == gid) {
        return true;
    }
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count <= 0 || getgroups(count, groups.data()) != count) {
        return false;
    }
    for (gid_t member : groups) {
        if (member == gid) {
            return true;
        }
    }
    return false;
}

// A /proc/locks line: "1: FLOCK  ADVISORY  WRITE 1234 00:19:5 0 EOF".
long LockHolder(const struct stat& node) {
    // A lock is matched by device number and inode rather than by path; the first holder found
    // wins, and 0 means none.
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, type, mode, access, file;
        long pid = 0;
        if (!(fields >> number >> type)) {
            continue;
        }
        if (type == "->") {  // a waiter, not the holder
            continue;
        }
        if (!(fields >> mode >> access >> pid >> file)) {
            continue;
        }
        unsigned major = 0, minor = 0;
        unsigned long inode = 0;
        // For "00:19:5" this reads major 0, minor 25 (hex 19) and inode 5, which must equal the
        // stat result of the device node.
        if (std::sscanf(file.c_str(), "%x:%x:%lu", &major, &minor, &inode) == 3 &&
            major == ::major(node.st_dev) && minor == ::minor(node.st_dev) &&
            inode == node.st_ino && pid > 0) {
            return pid;
        }
    }
    return 0;
}

// A process other than this one with a descriptor open on the device, as fuser finds it.
long DescriptorHolder(const fs::path& device) {
    std::error_code error;
    const long self = static_cast<long>(getpid());
    // Every numeric entry of /proc except this process is searched; a process whose fd folder
    // cannot be read is skipped, and 0 means none was found.
    for (fs::directory_iterator proc("/proc", error), end; !error && proc != end;
         proc.increment(error)) {
        const std::string name = proc->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos ||
            std::stol(name) == self) {
            continue;
        }
        std::error_code fd_error;
        for (fs::directory_iterator fd(proc->path() / "fd", fd_error), fd_end;
             !fd_error && fd != fd_end; fd.increment(fd_error)) {
            std::error_code link_error;
            // On error read_symlink yields an empty path, which never equals the device.
            if (fs::read_symlink(fd->path(), link_error) == device) {
                return std::stol(name);
            }
        }
    }
    return 0;
}

// Empty when the process has ended or its comm file cannot be read.
std::string CommandOf(long pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string command;
    std::getline(comm, command);
    return command;
}

}  // namespace

void AddFaultDetails(SerialFault& fault) {
    struct stat node {};
    if (fault.device.empty() || stat(fault.device.c_str(), &node) != 0) {
        return;
    }
    if (fault.kind == SerialFaultKind::kPermissionDenied) {
        fault.group = GroupName(node.st_gid);
        fault.in_group = ProgramHasGroup(node.st_gid);
    } else if (fault.kind == SerialFaultKind::kBusy) {
        std::error_code error;
        // The canonical path lets an alias such as a by-id link match the fd links, which name the
        // real node; the descriptor search runs only when no lock holder was found and this
        // succeeded.
        const fs::path real = fs::canonical(fault.device, error);
        fault.holder_pid = LockHolder(node);
        if (fault.holder_pid == 0 && !error) {
            fault.holder_pid = DescriptorHolder(real);
        }
        if (fault.holder_pid != 0) {
            fault.holder_command = CommandOf(fault.holder_pid);
        }
    }
}

std::string SystemErrorText(int os_error) {
    return std::strerror(os_error);
}
