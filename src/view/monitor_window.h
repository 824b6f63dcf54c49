#pragma once

#include <QString>
#include <QWidget>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "comm/port_holder.h"
#include "readings/monitor_thread.h"
#include "readings/reading_history.h"
#include "readings/reading_stats.h"
#include "setup/kv_interface_setup_doc.h"

class CReading_Plot;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// What the monitor needs of the main view: the connection found, and a find when there is none.
struct MonitorConnection {
    std::function<std::optional<PortSettings>()> current;  // nullopt while not connected
    std::function<void()> find;                            // runs the find, as the Find button
};

inline constexpr const char* kMonitorTitle = "Monitor Readings";

// Transfer > Monitor Readings: holds the host port and shows the readings as they come,
// decoded by the setup: a row per channel (latest value, count, minimum, maximum, mean), a
// plot of the recent values, and the raw log in the notation. Find, Read and Send take the
// port from it and give it back.
class CMonitor_Window : public QWidget, public CPort_Holder {
    Q_OBJECT

public:
    static constexpr int kRawLogLines = 2000;

    CMonitor_Window(CKv_Interface_SetupDoc& doc, MonitorConnection connection,
                    QWidget* parent = nullptr);
    ~CMonitor_Window() override;

    // Shows the window and takes the port: finds the interface first when not connected.
    void Start();
    void LetGo() override;
    void TakeBack() override;
    bool Holding() const { return thread_.Running(); }

    // For tests.
    QTableWidget* Table() const { return table_; }
    QPlainTextEdit* RawLog() const { return raw_log_; }
    QLabel* StatusText() const { return status_; }
    QPushButton* PauseButton() const { return pause_; }
    QPushButton* ClearButton() const { return clear_; }
    QPushButton* SaveButton() const { return save_; }
    const CReading_Stats& Stats() const { return stats_; }
    // The readings kept for Save as CSV.
    const CReading_History& History() const { return history_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool Open();
    void Close();
    void Take(std::vector<TimedPacket> packets);
    void ScheduleRefresh();
    void Refresh();
    // The raw log's lines that came since the last refresh, in one append.
    void AppendWaitingLines();
    void RebuildRows();
    void OnClear();
    void OnSave();
    void SetStatus(const QString& text);

    CKv_Interface_SetupDoc& doc_;
    MonitorConnection connection_;
    PARAM_KV record_{};  // the setup the readings are decoded by
    int model_ = kModelKv8;
    int held_port_ = 0;  // the COM number the thread holds or last held
    // Counts the holds of the port, so that a loss the thread reported for an earlier hold is
    // known as stale when it arrives; read by the thread, changed while it is stopped.
    std::atomic<int> session_{0};
    CMonitor_Thread thread_;
    bool lent_ = false;
    bool refresh_scheduled_ = false;
    CReading_Stats stats_;
    CReading_History history_;
    std::deque<QString> log_waiting_;  // at most kRawLogLines
    bool log_overrun_ = false;         // more came than the log shows
    std::vector<int> table_rows_;      // the channel row (0: unknown) of each table row; -1: raw

    QLabel* status_ = nullptr;
    QTableWidget* table_ = nullptr;
    CReading_Plot* plot_ = nullptr;
    QPlainTextEdit* raw_log_ = nullptr;
    QPushButton* pause_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* save_ = nullptr;
};
