#pragma once

#include <cstddef>

// The terminal that kvctl reports on.

// True when standard error goes to a terminal rather than to a file or a pipe.
bool StandardErrorIsTerminal();
// The width of that terminal in columns; 0 when it is not known.
int TerminalColumns();
// Writes to standard error and ends the program with `status`; safe in a signal handler.
[[noreturn]] void WriteAndExit(const char* text, std::size_t size, int status);
