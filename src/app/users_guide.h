#pragma once

#include <string>
#include <vector>

inline constexpr const char* kUsersGuideFile = "Tallwyn_Kv_Interface_Users_Guide.pdf";
// When the guide is there but no program opens it.
inline constexpr const char* kUsersGuideFailure =
    "Unable to open an appropriate PDF reader.\n"
    "A copy of the Adobe Acrobat PDF reader version 7 (or equivalent) must be installed on this "
    "computer.     ";

// Where the user's guide is looked for, in order: the program's own folder (a build, or an
// installation that keeps everything together), then the documentation folder of an
// installation, given by its path from the program's folder (e.g. "../share/doc/NAME/").
std::vector<std::string> UsersGuidePaths(const std::string& program_folder,
                                         const std::string& installed_from_program);
// The first of them that is a file, or empty.
std::string FindUsersGuide(const std::vector<std::string>& paths);
// When the guide is nowhere: names the file and every place it was looked for.
std::string UsersGuideMissingMessage(const std::vector<std::string>& paths);
