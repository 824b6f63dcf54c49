#pragma once

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QString>
#include <QTextDocument>
#include <memory>

#include "report/setup_report.h"

// The setup report's pages, printed by Qt with text that stays text in a PDF. The printer of
// File > Print, the PDF export and `--report` all print the same pages through here.

// The paper of the locale: Letter where the locale measures in the US system, else A4. The
// report is laid out across the page, so the grid's ten columns fit either.
QPageLayout ReportPageLayout();

// The report's pages as a document not yet laid out on a page.
std::unique_ptr<QTextDocument> SetupReportDocument(const SetupReport& report);

// Prints the report on a printer or a PDF writer, whose page layout the caller has chosen.
void PrintSetupReport(const SetupReport& report, QPagedPaintDevice& device);

// Writes the report as a PDF file on the locale's paper; false, with the reason, when the
// file cannot be written.
bool WriteSetupReportPdf(const SetupReport& report, const QString& path, QString& error);
