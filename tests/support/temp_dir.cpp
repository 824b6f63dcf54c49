#include "support/temp_dir.h"

#include <stdlib.h>

#include <string>

CTemp_Dir::CTemp_Dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvtest-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::filesystem::filesystem_error("mkdtemp",
                                                std::error_code(errno, std::generic_category()));
    }
    path_ = pattern;
}

CTemp_Dir::~CTemp_Dir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
