// The grid widget's share of what the user waits on, on the offscreen platform: a key typed
// into a cell (record, row refresh, column growth) and a whole record shown with its columns
// fitted. Drawing on a real screen comes on top.

#include <QApplication>
#include <QTest>
#include <chrono>
#include <cstdio>

#include "grid/grid_layout.h"
#include "grid/kv_grid.h"
#include "setup/param_ops.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename Work>
double MicrosecondsPerRound(int rounds, Work work) {
    const auto start = Clock::now();
    for (int round = 0; round < rounds; ++round) {
        work(round);
    }
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    return spent.count() / rounds;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    PARAM_KV record;
    ResetToDefaults(record, kModelKv8);
    CKv_Grid grid;
    grid.InitGrid(&record, [] { return int{kModelKv8}; });
    grid.RefreshAllRows();
    grid.resize(950, 210);
    grid.show();
    QApplication::processEvents();

    const Qt::Key keys[] = {Qt::Key_L, Qt::Key_R, Qt::Key_X, Qt::Key_G};
    const double key = MicrosecondsPerRound(2000, [&](int round) {
        grid.SetCurrentCell(1 + round % 8, kColMeasFormat);
        QTest::keyClick(&grid, keys[round % 4]);
    });
    const double show_record = MicrosecondsPerRound(500, [&](int round) {
        record.start_channel = static_cast<uint8_t>(1 + round % 91);
        grid.RefreshAllRows();
        grid.AutosizeColumns();
    });
    // The last key was G on row 8: a sample that shows the key went through.
    std::printf("one key in a cell, row refreshed : %8.1f us  (row 8 now %s)\n", key,
                grid.CellText(8, kColSample).toStdString().c_str());
    std::printf("record shown, columns fitted     : %8.1f us\n", show_record);
    return 0;
}
