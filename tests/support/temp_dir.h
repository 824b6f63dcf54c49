#pragma once

#include <filesystem>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it.
class CTemp_Dir {
public:
    CTemp_Dir();
    ~CTemp_Dir();
    CTemp_Dir(const CTemp_Dir&) = delete;
    CTemp_Dir& operator=(const CTemp_Dir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // With the system's own separators, as the program's paths have them.
    std::string File(const std::string& name) const {
        return (path_ / name).make_preferred().string();
    }

private:
    std::filesystem::path path_;
};
