#include "setup/recent_file_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path Canonical(const std::string& path) {
    std::error_code error;
    std::filesystem::path result = std::filesystem::weakly_canonical(path, error);
    return error ? std::filesystem::path(path).lexically_normal() : result;
}

}  // namespace

bool SameFilePath(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) {
        return false;
    }
    return Canonical(a) == Canonical(b);
}

CRecent_File_List::CRecent_File_List(CSettings_Store& settings) : settings_(settings) {
    Load();
}

void CRecent_File_List::Load() {
    entries_.clear();
    for (int i = 0; i < kRecentFileCount; ++i) {
        std::string path = ReadText(settings_, Setting::kRecentFile, i + 1);
        if (!path.empty()) {
            entries_.push_back(std::move(path));
        }
    }
}

void CRecent_File_List::Add(const std::string& path) {
    if (path.empty()) {
        return;
    }
    std::erase_if(entries_, [&](const std::string& entry) { return SameFilePath(entry, path); });
    entries_.insert(entries_.begin(), path);
    if (entries_.size() > kRecentFileCount) {
        entries_.resize(kRecentFileCount);
    }
    Store();
}

void CRecent_File_List::Remove(const std::string& path) {
    std::erase_if(entries_, [&](const std::string& entry) { return SameFilePath(entry, path); });
    Store();
}

void CRecent_File_List::Store() {
    for (int i = 0; i < kRecentFileCount; ++i) {
        const std::size_t index = static_cast<std::size_t>(i);
        WriteText(settings_, Setting::kRecentFile,
                  index < entries_.size() ? entries_[index] : std::string(), i + 1);
    }
}
