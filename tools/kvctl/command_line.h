#pragma once

// Parses kvctl's command line and runs the command it names; returns the exit status.
// Help and the version go to standard output, wrong usage to standard error.
int RunCommandLine(int argc, char** argv);
