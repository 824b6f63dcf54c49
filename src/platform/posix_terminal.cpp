#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/terminal.h"

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

int TerminalColumns() {
    winsize size{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

void WriteAndExit(const char* text, std::size_t size, int status) {
    // Nothing to do about a failed write: the exit status still tells.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, size);
    _exit(status);
}
