#include "support/temp_dir.h"

#include <random>
#include <string>
#include <system_error>

CTemp_Dir::CTemp_Dir() {
    std::random_device entropy;
    std::mt19937_64 generator(entropy());
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = base / ("kvtest-" + std::to_string(generator()));
        std::error_code error;
        // create_directory is false for a folder that is there already: try another name.
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate;
            return;
        }
        if (error) {
            throw std::filesystem::filesystem_error("create_directory", candidate, error);
        }
    }
    throw std::filesystem::filesystem_error("create_directory", base,
                                            std::make_error_code(std::errc::file_exists));
}

CTemp_Dir::~CTemp_Dir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
