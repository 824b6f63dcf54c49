#include "setup/data_folder.h"

#include <filesystem>
#include <system_error>

#include "setup/settings_keys.h"

namespace {
#ifdef _WIN32
constexpr const char* kPathSeparators = "\\/";
#else
constexpr const char* kPathSeparators = "/";
#endif
}  // namespace

std::string AbsolutePath(const std::string& path) {
    if (path.empty()) {
        return path;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

std::string DataFileFolderOf(const std::string& path) {
    const auto last = path.find_last_of(kPathSeparators);
    return last == std::string::npos ? std::string() : path.substr(0, last);
}

void StoreDataFileFolder(CSettings_Store& settings, const std::string& path) {
    WriteText(settings, Setting::kDataFileFolder, DataFileFolderOf(path));
}

std::string StoredDataFileFolder(const CSettings_Store& settings) {
    return ReadText(settings, Setting::kDataFileFolder);
}
