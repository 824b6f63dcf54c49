#include <poll.h>

#include "support/wake_wait.h"

bool WaitForWake(const CWake_Signal& wake, std::chrono::milliseconds limit) {
    pollfd signal{wake.Descriptor(), POLLIN, 0};
    return poll(&signal, 1, static_cast<int>(limit.count())) > 0;
}
