#include "interrupt.h"

#include <csignal>
#include <cstring>

#include "kvctl.h"
#include "platform/terminal.h"

namespace {

volatile std::sig_atomic_t g_cancellable = 0;
volatile std::sig_atomic_t g_requested = 0;

// The terminal has echoed "^C" after whatever stood on the line: the message starts a new one.
const char* g_cancelled_text = "kvctl: cancelled\n";

void OnInterrupt(int signal_number) {
    if (!g_cancellable) {
        WriteAndExit(g_cancelled_text, std::strlen(g_cancelled_text), kExitInterrupted);
    }
    g_requested = 1;
    std::signal(signal_number, OnInterrupt);  // some systems reset the handler on delivery
}

}  // namespace

void InstallInterruptHandler() {
    if (StandardErrorIsTerminal()) {
        g_cancelled_text = "\nkvctl: cancelled\n";
    }
    std::signal(SIGINT, OnInterrupt);
}

void BeginCancellableWork() {
    g_cancellable = 1;
}

void EndCancellableWork() {
    g_cancellable = 0;
}

bool InterruptRequested() {
    return g_requested != 0;
}
