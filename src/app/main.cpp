// kv-interface-setup: the Qt program that edits the setup of a Tallwyn Kv Interface.

#include <QApplication>
#include <QTimer>

#include "app/kv_interface_setup_app.h"
#include "app/png_icon.h"
#include "app/setup_report_source.h"
#include "settings/qt_settings_store.h"
#include "trace/qt_serial_trace.h"

int main(int argc, char** argv) {
    const bool report = IsReportCommand(argc, argv);
    if (report) {
        ChooseReportPlatform();
    }
    QApplication application(argc, argv);
    QApplication::setStyle(new CPng_Icon_Style);
    QApplication::setOrganizationName(QString::fromLatin1(kSettingsOrganisation));
    QApplication::setApplicationName(QString::fromLatin1(kSettingsApplication));
    QApplication::setDesktopFileName(QStringLiteral("kv-interface-setup"));

    if (report) {
        return RunReportCommand(QApplication::arguments());
    }
    InstallSerialTrace();
    CKv_Interface_SetupApp app;
    if (!app.InitInstance(QApplication::arguments())) {
        return 1;
    }
    // The window is on the screen by now: its icon (a 128-pixel image, read and handed to the
    // window manager) need not hold it back.
    QTimer::singleShot(0, [] { QApplication::setWindowIcon(PngIcon("kv-interface-setup")); });
    return QApplication::exec();
}
