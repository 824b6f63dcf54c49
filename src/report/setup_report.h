#pragma once

#include <string>
#include <vector>

#include "setup/param_kv.h"

// The setup report: everything a printout of a setup holds, as texts, so that the pages and
// their tests share one source. What the interface keeps but the report does not name (the
// reserved bytes) is tied to the printout by the record's SHA-256.

struct ReportLine {
    std::string name;
    std::string value;
};

struct ReportSection {
    std::string title;
    std::vector<ReportLine> lines;
};

struct ReportContext {
    std::string program;   // the program's name and version
    std::string path;      // of the setup file; empty for a setup never saved
    std::string printed;   // the date and time of the report
    bool unsaved = false;  // the setup has changes the file does not hold
};

struct SetupReport {
    std::string title;
    std::vector<ReportLine> heading;       // program, file, date, model, host link, start, SHA-256
    std::vector<std::string> grid_titles;  // the grid's column titles
    std::vector<std::vector<std::string>> grid;  // the rows the model shows, as shown
    std::vector<ReportSection> sections;         // serial settings, custom orders and sequences
};

inline constexpr const char* kReportTitle = "Setup Report";

// The report of a record as the grid shows it for the model (the record itself is not
// changed). Texts are UTF-8; the record's text fields are in the channel dialogs' notation.
SetupReport BuildSetupReport(const PARAM_KV& record, int model, const ReportContext& context);
