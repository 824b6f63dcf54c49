// kv-guide-pictures: draws the pictures of the user's guide (docs/guide/*.png) from the real
// windows and dialogs, on the offscreen platform, so they follow the program as it changes.
// Usage: kv-guide-pictures OUTPUT_FOLDER SAMPLE.vlmw_kv

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <cstdio>

#include "app/kv_interface_setup_app.h"
#include "app/main_frame.h"
#include "dialogs/dialog_widgets.h"
#include "grid/grid_layout.h"
#include "grid/kv_grid.h"
#include "report/report_document.h"
#include "setup/code_tables.h"
#include "setup/prompts.h"
#include "setup/settings_store.h"
#include "setup/text_field.h"
#include "view/available_sp_dlg.h"
#include "view/kv_interface_setup_view.h"
#include "view/progress_dialog_cancel.h"

namespace {

QString g_folder;
bool g_failed = false;

void Save(QWidget& widget, const char* name) {
    widget.adjustSize();
    QApplication::processEvents();
    const QString path = g_folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "kv-guide-pictures: cannot write %s\n", qPrintable(path));
        g_failed = true;
        return;
    }
    std::printf("wrote %s\n", qPrintable(path));
}

// Shows each dialog the view opens, takes its picture and cancels it.
class CPicture_Runner : public CDialog_Runner {
public:
    const char* next_name = "dialog";
    bool Run(QDialog& dialog) override {
        dialog.show();
        Save(dialog, next_name);
        dialog.hide();
        return false;
    }
};

// Nothing waits for an answer while the pictures are taken.
class CSilent_Prompts : public CPrompts {
public:
    PromptAnswer ShowMessage(const MessagePrompt& prompt) override { return prompt.default_answer; }
    bool AskFileName(const FileDialogRequest&, std::string&) override { return false; }
};

// The first page of the report, at screen size: A4 across, less the margins.
void SaveReportPage(const PARAM_KV& record, int model) {
    constexpr QSizeF kPage(1030, 720);
    const SetupReport report =
        BuildSetupReport(record, model,
                         {"Tallwyn Kv Interface Setup", "/home/quality/stations/station-4.vlmw_kv",
                          "2026-03-02 14:05:31 CET"});
    const std::unique_ptr<QTextDocument> document = SetupReportDocument(report);
    document->setPageSize(kPage);
    QImage page(kPage.toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    document->drawContents(&painter, QRectF(QPointF(0, 0), kPage));
    painter.end();
    const QString path = g_folder + QStringLiteral("/setup-report.png");
    if (!page.save(path)) {
        std::fprintf(stderr, "kv-guide-pictures: cannot write %s\n", qPrintable(path));
        g_failed = true;
        return;
    }
    std::printf("wrote %s\n", qPrintable(path));
}

void OpenDialog(CKv_Interface_SetupView& view, CPicture_Runner& runner, const char* name,
                GridNoticeKind kind, int row) {
    runner.next_name = name;
    Q_EMIT view.Grid()->NoticePosted({kind, row, 0});
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kv-guide-pictures OUTPUT_FOLDER SAMPLE.vlmw_kv\n");
        return 2;
    }
    // The pictures look the same wherever they are taken.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    g_folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_folder);

    CMemory_Settings_Store settings;
    CSilent_Prompts prompts;
    CKv_Interface_SetupApp app(settings, prompts, QDir::tempPath().toStdString() + "/");
    if (!app.InitInstance(
            {QStringLiteral("kv-interface-setup"), QString::fromLocal8Bit(argv[2])})) {
        std::fprintf(stderr, "kv-guide-pictures: cannot open %s\n", argv[2]);
        return 1;
    }
    CMainFrame& frame = *app.Frame();
    CKv_Interface_SetupView& view = *frame.View();
    // The whole form, however small the offscreen screen is.
    frame.centralWidget()->setFixedSize(view.FormSize());
    frame.setMinimumSize(0, 0);
    frame.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    frame.adjustSize();
    frame.show();
    view.Grid()->SetCurrentCell(1, kColGageType);
    Save(frame, "main-window");

    CPicture_Runner runner;
    view.SetDialogRunner(runner);
    OpenDialog(view, runner, "rs232-setup", GridNoticeKind::kRs232Setup, 9);
    OpenDialog(view, runner, "output-order", GridNoticeKind::kCustomOrder, 1);
    OpenDialog(view, runner, "read-sequence", GridNoticeKind::kCustomRead, 2);
    OpenDialog(view, runner, "command-to-host", GridNoticeKind::kCmdToHost, 1);

    // Compared with the approved setup of the station, which differs in three settings.
    PARAM_KV approved = app.Doc()->params;
    approved.meas_format[1] = kFormatLeft;
    SetFieldText(approved.chan_label[0], "Bore 1");
    approved.rs232_gap_time[0] = 20;
    runner.next_name = "compare-with";
    view.ShowComparison(approved, "approved.vlmw_kv", "Compare With approved.vlmw_kv", "");
    Save(frame, "compare-marks");
    view.Grid()->ClearDifferenceMarks();
    SaveReportPage(app.Doc()->params, app.Doc()->model);

    CMemory_Settings_Store port_settings;
    CAvailable_SP_Dlg ports(nullptr, port_settings, prompts,
                            {[] {
                                 return std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0"};
                             },
                             [](const std::string&) { return true; }});
    ports.show();
    Save(ports, "serial-ports");

    bool cancel = false;
    CProgressDialog_Cancel progress(nullptr, cancel);
    progress.SetTopLine(
        QStringLiteral("Searching for the Kv8 Interface on the specified serial ports"));
    progress.SetSecondLine(QStringLiteral("Currently checking serial port COM2 @ 4800 baud"));
    progress.show();
    progress.SetProgress(9, 20);
    Save(progress, "search-progress");
    progress.CloseDialog();
    return g_failed ? 1 : 0;
}
