#include <io.h>
#include <stdlib.h>
#include <windows.h>

#include <cstdio>

#include "platform/terminal.h"

bool StandardErrorIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

int TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) {
        return 0;
    }
    return info.srWindow.Right - info.srWindow.Left + 1;
}

void WriteAndExit(const char* text, std::size_t size, int status) {
    _write(_fileno(stderr), text, static_cast<unsigned int>(size));
    _exit(status);
}
