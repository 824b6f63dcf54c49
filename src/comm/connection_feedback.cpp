#include "comm/connection_feedback.h"

#include <algorithm>

int ProgressPercent(int done, int total) {
    if (total == 0) {
        return 100;
    }
    const double percent = static_cast<double>(done) * 100.0 / total + 0.5;
    return std::clamp(static_cast<int>(percent), 0, 100);
}
