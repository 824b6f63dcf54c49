#include "view/monitor_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>

#include "comm/kv_connection.h"
#include "comm/port_inventory.h"
#include "comm/serial_fault_text.h"
#include "readings/reading_log.h"
#include "setup/param_ops.h"
#include "setup/prompts.h"
#include "view/reading_plot.h"

namespace {

// The table and the plot are redrawn at most this often, however fast readings come.
constexpr int kRefreshMs = 100;
constexpr int kRawRow = -1;

enum Column { kColName, kColLatest, kColCount, kColMinimum, kColMaximum, kColMean, kColumns };
const char* const kHeaders[kColumns] = {"Channel", "Latest", "Count", "Minimum", "Maximum", "Mean"};

QString Number(double value) {
    return QString::number(value, 'f', 4);
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

CMonitor_Window::CMonitor_Window(CKv_Interface_SetupDoc& doc, MonitorConnection connection,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window),
      doc_(doc),
      connection_(std::move(connection)),
      thread_([&doc](int32_t port) { return DevicePathOfPort(doc.Settings(), port); },
              [this](std::vector<TimedPacket> packets) {
                  QMetaObject::invokeMethod(
                      this,
                      [this, batch = std::move(packets)]() mutable { Take(std::move(batch)); },
                      Qt::QueuedConnection);
              },
              [this](const SerialFault& fault) {
                  QMetaObject::invokeMethod(
                      this,
                      [this, fault, session = session_.load()] {
                          // The port may have been let go and taken again since: that hold
                          // is not the one that was lost.
                          if (session != session_.load()) {
                              return;
                          }
                          Close();
                          SetStatus(QStringLiteral("The port was lost.\n") +
                                    Text(FaultLine(held_port_, fault)));
                      },
                      Qt::QueuedConnection);
              }) {
    setWindowTitle(QString::fromLatin1(kMonitorTitle));
    status_ = new QLabel(this);
    table_ = new QTableWidget(0, kColumns, this);
    for (int column = 0; column < kColumns; ++column) {
        table_->setHorizontalHeaderItem(
            column, new QTableWidgetItem(QString::fromLatin1(kHeaders[column])));
    }
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    plot_ = new CReading_Plot(this);
    plot_->SetSource(&stats_);
    raw_log_ = new QPlainTextEdit(this);
    raw_log_->setReadOnly(true);
    raw_log_->setMaximumBlockCount(kRawLogLines);
    raw_log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    raw_log_->setFont(QFont(QStringLiteral("monospace")));
    pause_ = new QPushButton(QStringLiteral("&Pause"), this);
    pause_->setCheckable(true);
    clear_ = new QPushButton(QStringLiteral("&Clear"), this);
    save_ = new QPushButton(QStringLiteral("&Save as CSV..."), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(table_);
    splitter->addWidget(plot_);
    splitter->addWidget(raw_log_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pause_);
    buttons->addWidget(clear_);
    buttons->addWidget(save_);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(640, 620);

    connect(pause_, &QPushButton::toggled, this, [this](bool) { Refresh(); });
    connect(clear_, &QPushButton::clicked, this, &CMonitor_Window::OnClear);
    connect(save_, &QPushButton::clicked, this, &CMonitor_Window::OnSave);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

CMonitor_Window::~CMonitor_Window() {
    thread_.Stop();
}

void CMonitor_Window::Start() {
    show();
    raise();
    activateWindow();
    if (Holding()) {
        return;
    }
    if (!connection_.current()) {
        SetStatus(QStringLiteral("Finding the interface..."));
        connection_.find();
    }
    if (!Open()) {
        return;
    }
}

bool CMonitor_Window::Open() {
    const std::optional<PortSettings> settings = connection_.current();
    if (!settings) {
        SetStatus(QStringLiteral("Not connected: use Find, then Monitor Readings again."));
        return false;
    }
    // The readings are decoded by the setup as it stands now: the one just read or sent.
    const bool setup_changed =
        std::memcmp(&record_, &doc_.params, sizeof record_) != 0 || model_ != doc_.model;
    record_ = doc_.params;
    model_ = doc_.model;
    if (setup_changed) {
        RebuildRows();
    }
    const QString where = QString::fromStdString(CommunicationsLine(*settings));
    Close();
    held_port_ = settings->port;
    if (!thread_.Start(*settings, record_, model_)) {
        SetStatus(QStringLiteral("Cannot open ") + where + QStringLiteral(".\n") +
                  Text(FaultLine(settings->port, thread_.OpenFault())));
        return false;
    }
    SetStatus(QStringLiteral("Reading at ") + where);
    return true;
}

void CMonitor_Window::Close() {
    thread_.Stop();
    ++session_;
}

void CMonitor_Window::LetGo() {
    if (Holding()) {
        Close();
        lent_ = true;
        SetStatus(QStringLiteral("The port is lent to an exchange with the interface..."));
    }
}

void CMonitor_Window::TakeBack() {
    if (lent_) {
        lent_ = false;
        Open();
    }
}

void CMonitor_Window::closeEvent(QCloseEvent* event) {
    Close();
    lent_ = false;
    SetStatus(QStringLiteral("Closed."));
    QWidget::closeEvent(event);
}

void CMonitor_Window::SetStatus(const QString& text) {
    status_->setText(text);
}

void CMonitor_Window::Take(std::vector<TimedPacket> packets) {
    if (pause_->isChecked()) {
        return;  // paused: the port stays held, what comes is not recorded
    }
    for (const TimedPacket& timed : packets) {
        stats_.Add(timed.packet);
        history_.Add(timed.when, timed.packet);
        // Only what the raw log can show waits for it.
        log_waiting_.push_back(Text(TerminalLine(record_, model_, timed.when, timed.packet)));
        if (log_waiting_.size() > static_cast<std::size_t>(kRawLogLines)) {
            log_waiting_.pop_front();
            log_overrun_ = true;
        }
    }
    ScheduleRefresh();
}

void CMonitor_Window::ScheduleRefresh() {
    if (!refresh_scheduled_) {
        refresh_scheduled_ = true;
        QTimer::singleShot(kRefreshMs, this, [this] {
            refresh_scheduled_ = false;
            Refresh();
        });
    }
}

void CMonitor_Window::RebuildRows() {
    table_rows_.clear();
    for (const ChannelPattern& pattern : ChannelPatterns(record_, model_)) {
        table_rows_.push_back(pattern.row);
    }
    table_rows_.push_back(0);
    table_rows_.push_back(kRawRow);
    table_->setRowCount(static_cast<int>(table_rows_.size()));
    for (int line = 0; line < table_->rowCount(); ++line) {
        const int row = table_rows_[static_cast<std::size_t>(line)];
        DecodedPacket named;
        named.row = row;
        named.raw = row == kRawRow;
        named.channel = row > 0 ? ChannelNumber(record_, row, model_) : 0;
        QString name = Text(ChannelTag(record_, model_, named));
        if (row == 0) {
            name = QStringLiteral("? (not named)");
        }
        for (int column = 0; column < kColumns; ++column) {
            table_->setItem(line, column,
                            new QTableWidgetItem(column == kColName ? name : QString()));
        }
        if (row >= 0) {
            table_->item(line, kColName)->setForeground(CReading_Plot::ColourOf(row));
        }
    }
    Refresh();
}

void CMonitor_Window::Refresh() {
    AppendWaitingLines();
    for (int line = 0; line < table_->rowCount(); ++line) {
        const int row = table_rows_[static_cast<std::size_t>(line)];
        if (row == kRawRow) {
            table_->item(line, kColCount)->setText(QString::number(stats_.Raw()));
            continue;
        }
        const ChannelStats& channel = stats_.Of(row);
        const bool any = channel.values > 0;
        table_->item(line, kColLatest)->setText(any ? Text(channel.latest_text) : QString());
        table_->item(line, kColCount)->setText(QString::number(channel.count));
        table_->item(line, kColMinimum)->setText(any ? Number(channel.minimum) : QString());
        table_->item(line, kColMaximum)->setText(any ? Number(channel.maximum) : QString());
        table_->item(line, kColMean)->setText(any ? Number(channel.Mean()) : QString());
    }
    plot_->Changed();
}

void CMonitor_Window::AppendWaitingLines() {
    if (log_waiting_.empty()) {
        return;
    }
    if (log_overrun_) {
        raw_log_->clear();  // every line it shows is replaced
        log_overrun_ = false;
    }
    QString lines;
    for (const QString& line : log_waiting_) {
        if (!lines.isEmpty()) {
            lines += QLatin1Char('\n');
        }
        lines += line;
    }
    log_waiting_.clear();
    raw_log_->appendPlainText(lines);
}

void CMonitor_Window::OnClear() {
    stats_.Clear();
    history_.Clear();
    log_waiting_.clear();
    log_overrun_ = false;
    raw_log_->clear();
    Refresh();
}

void CMonitor_Window::OnSave() {
    FileDialogRequest request;
    request.kind = FileDialogKind::kSave;
    request.title = "Save Readings";
    request.filter_name = "CSV Files (*.csv)";
    request.pattern = "*.csv";
    request.default_suffix = "csv";
    std::string path;
    if (!doc_.Prompts().AskFileName(request, path)) {
        return;
    }
    std::string reason;
    if (!history_.SaveCsv(path, reason)) {
        ShowFailure(doc_.Prompts(), "Cannot save the readings to " + path + ".", reason);
        return;
    }
    if (history_.Dropped()) {
        SetStatus(QStringLiteral("Saved; the oldest readings beyond %1 were no longer kept.")
                      .arg(history_.Limit()));
    }
}
