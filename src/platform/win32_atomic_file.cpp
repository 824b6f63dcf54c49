// Whole-file replacement on Windows: a temporary file in the target's folder reaches the disk,
// then takes the target's place in one step.

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/atomic_file.h"
#include "platform/win32_text.h"

namespace {

// Callers tell the user the system's reason through errno, as after a C library call.
bool FailWith(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            errno = ENOENT;
            break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            errno = EACCES;
            break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            errno = ENOSPC;
            break;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            errno = EEXIST;
            break;
        case ERROR_DIRECTORY:
            errno = EISDIR;
            break;
        case ERROR_FILENAME_EXCED_RANGE:
            errno = ENAMETOOLONG;
            break;
        default:
            errno = EIO;
            break;
    }
    return false;
}

std::wstring FolderOf(const std::wstring& path) {
    const auto separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring(L".") : path.substr(0, separator);
}

// The file a save really replaces: the target of a symbolic link, so that the link survives.
std::wstring ResolvedTarget(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return path;
    }
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return path;
    }
    wchar_t resolved[MAX_PATH * 4];
    const DWORD length = GetFinalPathNameByHandleW(file, resolved, MAX_PATH * 4, 0);
    CloseHandle(file);
    return length > 0 && length < MAX_PATH * 4 ? std::wstring(resolved, length) : path;
}

bool WriteAll(HANDLE file, const uint8_t* data, std::size_t size) {
    while (size > 0) {
        const DWORD part = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, data, part, &written, nullptr) || written == 0) {
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// While the temporary file is written it is marked for deletion, so that the system removes
// it if the save is killed; the mark is lifted just before the file takes the target's place.
bool MarkForDeletion(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// A new hidden file beside the target, with a name no other save uses at the same time.
HANDLE CreateTemporary(const std::wstring& folder, std::wstring& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + L"\\.kvsave-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(counter++) + L".tmp";
        HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const uint8_t* data, std::size_t size) {
    const std::wstring target = ResolvedTarget(Wide(path));
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // A folder is no file to save into, and a read-only file is one the user may not write.
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;  // there, but no file: no reason of its own
    }
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return FailWith(ERROR_ACCESS_DENIED);
    }
    std::wstring temp;
    HANDLE file = CreateTemporary(FolderOf(target), temp);
    if (file == INVALID_HANDLE_VALUE) {
        return FailWith(GetLastError());
    }
    // A file system without the mark still saves safely; only a killed save leaves the file.
    const bool marked = MarkForDeletion(file, true);
    const bool written = WriteAll(file, data, size) && FlushFileBuffers(file) != 0 &&
                         (!marked || MarkForDeletion(file, false));
    const bool closed = CloseHandle(file) != 0;
    bool replaced = false;
    if (written && closed) {
        // ReplaceFileW keeps the target's attributes and security; a new target is moved in.
        replaced = (exists && ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
                   MoveFileExW(temp.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
    if (!replaced) {
        const DWORD error = GetLastError();
        DeleteFileW(temp.c_str());
        return FailWith(error);
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::size_t limit, std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A folder cannot be opened as a file: it is there, but is no file, which has no
        // reason of its own.
        const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                   ? false
                   : FailWith(error);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(file);
        return false;
    }
    bytes.assign(limit, 0);
    std::size_t filled = 0;
    bool ok = true;
    while (filled < limit) {
        const std::size_t left = limit - filled;
        DWORD got = 0;
        if (!ReadFile(file, bytes.data() + filled,
                      left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left), &got, nullptr)) {
            ok = FailWith(GetLastError());
            break;
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    CloseHandle(file);
    bytes.resize(filled);
    return ok;
}
