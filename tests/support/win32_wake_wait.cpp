#include <windows.h>

#include "support/wake_wait.h"

bool WaitForWake(const CWake_Signal& wake, std::chrono::milliseconds limit) {
    return WaitForSingleObject(wake.Descriptor(), static_cast<DWORD>(limit.count())) ==
           WAIT_OBJECT_0;
}
