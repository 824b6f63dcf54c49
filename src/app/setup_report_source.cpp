#include "app/setup_report_source.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/about_texts.h"
#include "report/report_document.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"

namespace {

constexpr const char* kReportOption = "--report";
constexpr const char* kReportUsage = "usage: kv-interface-setup --report OUT.pdf FILE";

#ifdef _WIN32
constexpr const char* kReportPlatform = "windows";  // has no display to miss
#else
constexpr const char* kReportPlatform = "offscreen";
#endif

void PrintLine(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace

ReportContext ProgramReportContext(const std::string& path) {
    return {std::string(kProductLine) + " " + KV_VERSION, path,
            QDateTime::currentDateTime()
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss t"))
                .toStdString()};
}

bool IsReportCommand(int argc, char** argv) {
    return argc > 1 && std::strcmp(argv[1], kReportOption) == 0;
}

void ChooseReportPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", kReportPlatform);
    }
}

int RunReportCommand(const QStringList& arguments) {
    if (arguments.size() != 4 || arguments.at(2).isEmpty() || arguments.at(3).isEmpty()) {
        PrintLine(kReportUsage);
        return 2;
    }
    const QString output = arguments.at(2);
    const std::string path =
        QDir::toNativeSeparators(QFileInfo(arguments.at(3)).absoluteFilePath()).toStdString();
    PARAM_KV record;
    errno = 0;
    switch (ReadSetupFile(arguments.at(3).toStdString(), record)) {
        case SetupReadResult::kAccepted:
            break;
        case SetupReadResult::kCannotOpen:
            PrintLine(OpenFailedMessage(path));
            if (errno != 0) {
                PrintLine(path + ": " + std::strerror(errno));
            }
            return 1;
        case SetupReadResult::kInvalid:
            PrintLine(InvalidFileMessage(path));
            return 1;
    }
    const SetupReport report =
        BuildSetupReport(record, ModelOfRecord(record), ProgramReportContext(path));
    QString error;
    if (!WriteSetupReportPdf(report, output, error)) {
        PrintLine("Unable to write the setup report to " + output.toStdString() + ": " +
                  error.toStdString());
        return 1;
    }
    return 0;
}
