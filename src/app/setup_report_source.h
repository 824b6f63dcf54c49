#pragma once

#include <QStringList>
#include <string>

#include "report/setup_report.h"

// What every setup report of the program names besides the setup: the program with its
// version, the file and the moment it was made.
ReportContext ProgramReportContext(const std::string& path);

// kv-interface-setup --report OUT.pdf FILE: the report of a setup file written as a PDF, with
// no window, for scripts. The arguments are the program's own (the first is the program).
bool IsReportCommand(int argc, char** argv);
// Before the application starts: a report needs fonts, not a display.
void ChooseReportPlatform();
// 0 when written; 1 when the file cannot be read or is no setup, or the PDF cannot be
// written; 2 on wrong usage. Reasons go to standard error.
int RunReportCommand(const QStringList& arguments);
