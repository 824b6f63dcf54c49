#include "app/users_guide.h"

#include <filesystem>
#include <system_error>

std::vector<std::string> UsersGuidePaths(const std::string& program_folder,
                                         const std::string& installed_from_program) {
    std::vector<std::string> paths = {program_folder + kUsersGuideFile};
    if (!installed_from_program.empty()) {
        const std::filesystem::path installed =
            std::filesystem::path(program_folder + installed_from_program + kUsersGuideFile)
                .lexically_normal();
        // Compared in normal form: on Windows "/" and "\\" name the same folder.
        if (installed != std::filesystem::path(paths.front()).lexically_normal()) {
            paths.push_back(installed.string());
        }
    }
    return paths;
}

std::string FindUsersGuide(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            return path;
        }
    }
    return {};
}

std::string UsersGuideMissingMessage(const std::vector<std::string>& paths) {
    std::string text = std::string("The user's guide ") + kUsersGuideFile +
                       " is not installed. It was looked for as:";
    for (const std::string& path : paths) {
        text += "\n" + path;
    }
    return text;
}
