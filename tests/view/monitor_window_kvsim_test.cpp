// The readings monitor against kvsim: the window takes the port, shows the channels live,
// lends the port to Find and takes it back, and lets go of it when the adapter is pulled out.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/main_frame.h"
#include "settings/qt_settings_store.h"
#include "setup/code_tables.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"
#include "support/background_process.h"
#include "support/only_port.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"
#include "view/kv_interface_setup_view.h"
#include "view/monitor_window.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits, pumping events, until `done` or a generous time has passed.
template <typename Done>
bool WaitFor(Done done) {
    for (int k = 0; k < 200 && !done(); ++k) {
        QTest::qWait(50);
    }
    return done();
}

TEST(MonitorWindowKvsim, ShowsTheChannelsLiveAndLendsThePortToFind) {
    CTemp_Dir dir;
    PARAM_KV held;
    ResetToDefaults(held, kModelKv8);
    for (int row = 1; row <= 9; ++row) {
        held.chan_id_kind[row - 1] = kChanIdNumber;
        held.output_order[row - 1] = kOrderIdMeas;
    }
    // Channel A's switch turns the readings of every channel on and off.
    held.read_switch[0] = kReadContOnAll;
    NormalizeParams(held, kModelKv8);
    ASSERT_TRUE(WriteSetupFile(dir.File("held.vlmw_kv"), held));
    CBackground_Process kvsim;
    const std::string link = dir.File("kv");
    const std::string control = dir.File("control");
    const auto press = [&control] { std::ofstream(control) << "press A\n"; };
    ASSERT_TRUE(
        kvsim.Start(KVSIM_PATH,
                    {"--link", link, "--setup", dir.File("held.vlmw_kv"), "--control", control,
                     "--continuous-every", "200", "--nominal", "2.5", "--back-after", "300"},
                    dir.File("kvsim.out")));
    ASSERT_TRUE(kvsim.WaitForPath(link)) << Slurp(dir.File("kvsim.out"));

    CQt_Settings_Store store(dir.File("settings.ini"));
    MakeTheOnlyPort(store, link);
    // Remembered: should the first identification meet a reading on the line, the interface
    // then keeps quiet for the search that follows.
    store.WriteProfileInt("Settings", "ComPort", 1);
    CScripted_Prompts prompts;
    CKv_Interface_SetupDoc doc(prompts, store);
    doc.OnNewDocument();
    doc.params = held;
    CMainFrame frame(doc, "");
    frame.View()->OnInitialUpdate();
    frame.show();

    // Not connected yet: the monitor finds the interface first.
    frame.RunCommand(Command::kMonitorReadings);
    CMonitor_Window* monitor = frame.View()->MonitorWindow();
    ASSERT_NE(monitor, nullptr);
    ASSERT_TRUE(frame.View()->IsConnected()) << ::testing::PrintToString(prompts.MessageTexts());
    ASSERT_TRUE(monitor->Holding()) << monitor->StatusText()->text().toStdString();
    EXPECT_EQ(monitor->StatusText()->text(), "Reading at COM1 @ 9600-N-8-1");
    press();
    ASSERT_TRUE(WaitFor([&] { return monitor->Stats().Of(1).count >= 5; }))
        << Slurp(dir.File("kvsim.out"));
    EXPECT_EQ(monitor->Stats().Raw(), 0u);
    EXPECT_NEAR(monitor->Stats().Of(1).latest, 2.5, 0.05);
    ASSERT_TRUE(WaitFor([&] { return monitor->Table()->item(0, 2)->text().toInt() >= 5; }));
    EXPECT_EQ(monitor->Table()->item(0, 0)->text(), "A");
    EXPECT_TRUE(monitor->RawLog()->toPlainText().contains(QStringLiteral("\"01,    2.")));
    // The picture in the README and the user's guide, when asked for.
    if (const char* picture = std::getenv("KV_MONITOR_SCREENSHOT")) {
        QTest::qWait(3000);
        monitor->grab().save(QString::fromLocal8Bit(picture));
    }

    // Find takes the port from the monitor and gives it back. The readings stop first, as a
    // reading that meets the identification on the line fails it.
    press();
    QTest::qWait(500);
    QTest::mouseClick(frame.View()->FindButton(), Qt::LeftButton);
    EXPECT_TRUE(frame.View()->IsConnected());
    EXPECT_TRUE(monitor->Holding()) << monitor->StatusText()->text().toStdString();
    const std::size_t before = monitor->Stats().Of(1).count;
    press();
    EXPECT_TRUE(WaitFor([&] { return monitor->Stats().Of(1).count >= before + 5; }));

    // Pause keeps the port and records nothing; Clear empties everything.
    QTest::mouseClick(monitor->PauseButton(), Qt::LeftButton);
    const std::size_t paused_at = monitor->Stats().Readings();
    QTest::qWait(400);
    EXPECT_EQ(monitor->Stats().Readings(), paused_at);
    EXPECT_TRUE(monitor->Holding());
    QTest::mouseClick(monitor->PauseButton(), Qt::LeftButton);

    std::string reason;
    ASSERT_TRUE(monitor->History().SaveCsv(dir.File("readings.csv"), reason)) << reason;
    const std::string csv = Slurp(dir.File("readings.csv"));
    EXPECT_EQ(csv.substr(0, csv.find('\n') + 1), "time,channel,value,text\r\n");
    EXPECT_NE(csv.find("Z,1,2."), std::string::npos);

    QTest::mouseClick(monitor->ClearButton(), Qt::LeftButton);
    EXPECT_EQ(monitor->Stats().Readings(), 0u);
    EXPECT_TRUE(monitor->RawLog()->toPlainText().isEmpty());

    // The adapter pulled out: the monitor lets go of the port and says why. Plugged in again,
    // at another pseudo-terminal, it is COM1 to Find without a restart.
    std::ofstream(control) << "pull-out\n";
    ASSERT_TRUE(WaitFor([&] { return !monitor->Holding(); }));
    EXPECT_EQ(monitor->StatusText()->text().toStdString(),
              "The port was lost.\nCOM1 " + link +
                  ": the device was removed in the read; plug the adapter in again, then try "
                  "again");
    ASSERT_TRUE(kvsim.WaitForPath(link));
    QTest::mouseClick(frame.View()->FindButton(), Qt::LeftButton);
    EXPECT_TRUE(frame.View()->IsConnected()) << ::testing::PrintToString(prompts.MessageTexts());

    // A loss that is handled only after the port was lent and taken back belongs to the hold
    // before: the hold that follows goes on.
    frame.RunCommand(Command::kMonitorReadings);
    ASSERT_TRUE(monitor->Holding()) << monitor->StatusText()->text().toStdString();
    std::ofstream(control) << "pull-out\n";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // reported, not yet handled
    ASSERT_TRUE(kvsim.WaitForPath(link));
    monitor->LetGo();
    monitor->TakeBack();
    QTest::qWait(300);
    EXPECT_TRUE(monitor->Holding()) << monitor->StatusText()->text().toStdString();
    EXPECT_EQ(monitor->StatusText()->text().toStdString(), "Reading at COM1 @ 9600-N-8-1");

    monitor->close();
    EXPECT_FALSE(monitor->Holding());
}

}  // namespace
