#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include "read_wait_platform.h"

CSilent_Line::CSilent_Line(const std::string& device) : device_(device) {
    if (!device_.empty()) {
        return;
    }
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
        device_ = ptsname(master_);
    }
}

CSilent_Line::~CSilent_Line() {
    if (master_ >= 0) {
        close(master_);
    }
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
