/*
 * Turns a SetupReport into HTML, loads it into a QTextDocument with a small fixed font, and prints
 * that document on a paged device. ReportHtml lays out the title, then the heading as a name/value
 * table, then the channel grid with borders, then each section's table, escaping every piece of
 * text. WriteSetupReportPdf opens the file and sets up a QPdfWriter on it with the locale's
 * landscape paper. It then prints through PrintSetupReport, the same path a printer takes.
 */
#include "report/report_document.h"

#include <QFile>
#include <QFont>
#include <QLocale>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace {

constexpr int kMarginMillimetres = 12;
constexpr int kFontPoints = 8;
constexpr const char* kFontFamily = "Arial";

// Escaping makes characters such as < and & in setup text show as themselves rather than as
// markup.
QString Html(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

// Cells keep their blanks and never break, so each reads as the grid shows it.
QString Cell(const std::string& text, const char* tag = "td") {
    // The tag fills both %1 places, so it opens and closes the cell as td or th.
    return QStringLiteral("<%1 style=\"white-space: pre\">%2</%1>")
        .arg(QLatin1String(tag), Html(text));
}

QString LinesTable(const std::vector<ReportLine>& lines) {
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
    for (const ReportLine& line : lines) {
        html += QStringLiteral("<tr><td style=\"white-space: pre\"><b>%1:</b>  </td>%2</tr>")
                    .arg(Html(line.name), Cell(line.value));
    }
    return html + QStringLiteral("</table>");
}

QString GridTable(const SetupReport& report) {
    QString html = QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
        "style=\"border-collapse: collapse; border-color: #808080\"><tr>");
    for (const std::string& title : report.grid_titles) {
        html += Cell(title, "th");
    }
    html += QStringLiteral("</tr>");
    for (const std::vector<std::string>& row : report.grid) {
        html += QStringLiteral("<tr>");
        for (const std::string& text : row) {
            html += Cell(text);
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QString ReportHtml(const SetupReport& report) {
    QString html = QStringLiteral("<h2>%1</h2>").arg(Html(report.title));
    html += LinesTable(report.heading);
    html += QStringLiteral("<h3>Channel grid</h3>") + GridTable(report);
    for (const ReportSection& section : report.sections) {
        html += QStringLiteral("<h3 style=\"white-space: pre\">%1</h3>").arg(Html(section.title));
        html += LinesTable(section.lines);
    }
    return html;
}

}  // namespace

QPageLayout ReportPageLayout() {
    // Only the US system gets Letter; every other measurement system, the UK's included, gets A4.
    const QPageSize paper(QLocale().measurementSystem() == QLocale::ImperialUSSystem
                              ? QPageSize::Letter
                              : QPageSize::A4);
    // The page is landscape, with a 12 mm margin on each side.
    return QPageLayout(
        paper, QPageLayout::Landscape,
        QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
        QPageLayout::Millimeter);
}

std::unique_ptr<QTextDocument> SetupReportDocument(const SetupReport& report) {
    // The caller owns the document; PrintSetupReport lets it go as soon as printing ends.
    auto document = std::make_unique<QTextDocument>();
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPointSize(kFontPoints);
    document->setDefaultFont(font);
    document->setHtml(ReportHtml(report));
    return document;
}

void PrintSetupReport(const SetupReport& report, QPagedPaintDevice& device) {
    // Without a page size of its own the document is laid out on the device's page, with the
    // page numbers at the foot of each page.
    SetupReportDocument(report)->print(&device);
}

bool WriteSetupReportPdf(const SetupReport& report, const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = file.errorString();
        return false;
    }
    QPdfWriter writer(&file);
    writer.setTitle(QString::fromStdString(report.title));
    // The creator is the first heading line's value, which BuildSetupReport makes the program's
    // name.
    if (!report.heading.empty()) {
        writer.setCreator(QString::fromStdString(report.heading.front().value));
    }
    writer.setPageLayout(ReportPageLayout());
    PrintSetupReport(report, writer);
    // print reports nothing, so a failed write shows up only as the file's error afterwards.
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    return true;
}
