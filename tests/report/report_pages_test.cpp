#include <gtest/gtest.h>

#include <QLocale>
#include <QPageSize>
#include <filesystem>
#include <string>

#include "report/report_document.h"
#include "setup/param_ops.h"
#include "setup/record_digest.h"
#include "setup/text_field.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

// A PDF reader gives a run of blanks as one: the text is compared with its blanks so folded.
std::string FoldBlanks(const std::string& text) {
    std::string folded;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank || folded.empty() || folded.back() != ' ') {
            folded += blank ? ' ' : c;
        }
    }
    return folded;
}

// The pages' text as a PDF reader extracts it: every grid cell, the digest and the file's name
// are text, not pictures of text.
TEST(ReportPages, ThePdfsTextHoldsTheReport) {
    if (!std::filesystem::exists("/usr/bin/pdftotext")) {
        GTEST_SKIP() << "no pdftotext";
    }
    PARAM_KV record;
    ResetToDefaults(record, kModelKv8);
    SetFieldText(record.chan_label[0], "Bore  2");
    record.output_order[0] = kOrderLabelMeas;
    record.gage_type[5] = kGageRs232Opto;
    ApplyOptoPreset(record, 2);
    const SetupReport report =
        BuildSetupReport(record, kModelKv8, {"Kv Interface Setup", "/x/station 4.vlmw_kv", "now"});
    CTemp_Dir dir;
    const std::string pdf = dir.File("report.pdf");
    QString error;
    ASSERT_TRUE(WriteSetupReportPdf(report, QString::fromStdString(pdf), error))
        << error.toStdString();
    for (const char* mode : {"-raw", "-layout"}) {
        const CommandResult result = RunCommand("/usr/bin/pdftotext", {mode, pdf, "-"});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        const std::string text = FoldBlanks(result.out);
        for (const std::vector<std::string>& row : report.grid) {
            for (const std::string& cell : row) {
                EXPECT_NE(text.find(FoldBlanks(cell)), std::string::npos) << mode << " " << cell;
            }
        }
        EXPECT_NE(text.find(RecordSha256(record)), std::string::npos) << mode;
        EXPECT_NE(text.find("station 4.vlmw_kv"), std::string::npos) << mode;
        EXPECT_NE(text.find("E-7-2"), std::string::npos) << mode;  // the Opto row's settings
    }
}

TEST(ReportPages, ThePaperIsTheLocalesAndAFileThatCannotBeWrittenSaysWhy) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ReportPageLayout().pageSize().id(), QPageSize::Letter);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ReportPageLayout().pageSize().id(), QPageSize::A4);
    QLocale::setDefault(QLocale::system());

    QString error;
    EXPECT_FALSE(WriteSetupReportPdf(SetupReport{}, QStringLiteral("/nonexistent/r.pdf"), error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
