#pragma once

// Ctrl+C in kvctl. While the search runs it is the Cancel button: the search stops after the
// candidate it is trying and the command reports "cancelled". At any other time, in the middle
// of an exchange that cannot stop half-way, kvctl ends at once with the same message.
// Either way the exit status is 130.

void InstallInterruptHandler();

// Between these two, Ctrl+C only asks the search to stop.
void BeginCancellableWork();
void EndCancellableWork();

// True once Ctrl+C has asked the search to stop.
bool InterruptRequested();
