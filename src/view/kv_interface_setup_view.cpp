/*
 * Lays out the main form in dialog units and ties its lists, grid and Find button to the
 * document's live record and to the connection commands. OnInitialUpdate fills the lists and shows
 * the record once. After that, each command first commits the grid's pending edit, so the record
 * is current before it is read, compared or sent. Searches clear the status box first, then show
 * what the connection left, and finally honour a close that was asked for meanwhile. Comparisons
 * normalise a copy of the record, mark the differing cells in the grid and list the differences in
 * a dialog.
 */
#include "view/kv_interface_setup_view.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "compare/grid_marks.h"
#include "compare/setup_diff.h"
#include "dialogs/channel_dialogs.h"
#include "grid/kv_grid.h"
#include "setup/param_ops.h"
#include "view/compare_dialog.h"
#include "view/connection_commands.h"
#include "view/form_choices.h"
#include "view/monitor_window.h"
#include "widgets/dialog_units.h"

namespace {

// The form in dialog units.
constexpr int kFormWidth = 639;
constexpr int kFormHeight = 341;
// Each status row has a caption at kStatusLabelX, an equals sign at kStatusEqualsX and the value
// at kStatusLineX, so the caption is 70 units wide and the sign 6.
constexpr int kStatusLabelX = 16;
constexpr int kStatusEqualsX = 86;
constexpr int kStatusLineX = 92;
constexpr int kStatusLineWidth = 128;
constexpr int kTextHeight = 8;
// A choice list starts 52 by 12 units and is only ever grown to its size hint; a dropped list
// shows up to 12 rows.
constexpr int kListWidth = 52;
constexpr int kListUnitsHigh = 12;
constexpr int kListRows = 12;

// Entry i here, in kStatusLineY and in status_lines_ is one status row; the rows are 12 units
// apart.
constexpr const char* kStatusLabels[4] = {"Communications", "Model number", "Serial number",
                                          "Firmware version"};
constexpr int kStatusLineY[4] = {16, 28, 40, 52};

// Only kModelKv4 gets the Kv4 text. Any other value shows the Kv8 text, the same mapping
// SwitchModel applies.
const char* FindText(int model) {
    return model == kModelKv4 ? "Find\nKv4 Interface" : "Find\nKv8 Interface";
}

}  // namespace

// record_ refers to doc.params itself, so each edit made in the form changes the document's record
// directly.
CKv_Interface_SetupView::CKv_Interface_SetupView(CKv_Interface_SetupDoc& doc, QWidget* parent)
    : QWidget(parent),
      doc_(doc),
      record_(doc.params),
      commands_(std::make_unique<CConnection_Commands>(this, doc.Settings(), doc.Prompts())) {
    // The font must be set before BuildForm, because every position and size there is converted
    // from dialog units with this font.
    setFont(DialogFont());
    BuildForm();
}

CKv_Interface_SetupView::~CKv_Interface_SetupView() {
    // monitor_ is declared after commands_, so it is destroyed first; clearing the holder here
    // keeps the link from pointing at a destroyed window.
    commands_->SetPortHolder(nullptr);
    // From here on the document no longer reaches this view.
    doc_.SetView(nullptr);
}

QSize CKv_Interface_SetupView::FormSize() const {
    const CDialog_Units units(font());
    return {units.X(kFormWidth), units.Y(kFormHeight)};
}

void CKv_Interface_SetupView::BuildForm() {
    const CDialog_Units units(font());
    // Widgets are placed by absolute geometry with no layout, so moving a control means changing
    // its numbers here.
    auto place = [&](QWidget* widget, int x, int y, int w, int h) {
        widget->setGeometry(units.Rect(x, y, w, h));
    };
    auto text = [&](const char* content, int x, int y, int w, int h) {
        auto* label = new QLabel(QString::fromLatin1(content), this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        place(label, x, y, w, h);
        return label;
    };
    auto list = [&](int x, int y) {
        auto* combo = new QComboBox(this);
        combo->setMaxVisibleItems(kListRows);
        place(combo, x, y, kListWidth, kListUnitsHigh);
        // A style whose combo box needs more than 12 units gets its own height; a smaller size
        // hint is ignored.
        combo->resize(combo->width(), std::max(combo->height(), combo->sizeHint().height()));
        return combo;
    };

    // Group boxes first, so the controls inside them lie above them.
    place(new QGroupBox(QStringLiteral("Connection status: "), this), 4, 4, 288, 64);
    place(new QGroupBox(QStringLiteral("Communications to host"), this), 308, 4, 156, 64);
    place(new QGroupBox(QStringLiteral("Setup options: "), this), 480, 4, 156, 64);
    place(new QGroupBox(QStringLiteral("Instructions for channel grid: "), this), 4, 224, 632, 113);

    // status_lines_ has four entries, matching kStatusLabels and kStatusLineY.
    for (std::size_t i = 0; i < status_lines_.size(); ++i) {
        text(kStatusLabels[i], kStatusLabelX, kStatusLineY[i], kStatusEqualsX - kStatusLabelX,
             kTextHeight);
        text("=", kStatusEqualsX, kStatusLineY[i], kStatusLineX - kStatusEqualsX, kTextHeight);
        status_lines_[i] = text("", kStatusLineX, kStatusLineY[i], kStatusLineWidth, kTextHeight);
    }
    // The button starts with the Kv8 text; SwitchModel relabels it once the record's model is
    // applied.
    find_button_ = new QPushButton(QString::fromLatin1(FindText(kModelKv8)), this);
    place(find_button_, 224, 39, 62, 24);
    connect(find_button_, &QPushButton::clicked, this, &CKv_Interface_SetupView::OnFind);

    text("Baud rate", 316, 20, 50, kTextHeight);
    host_baud_ = list(368, 18);
    text("Parameters", 316, 40, 50, kTextHeight);
    host_comm_ = list(368, 38);
    text("Starting channel", 488, 20, 66, kTextHeight);
    start_channel_ = list(556, 18);
    // These handlers write into the record, so FillChoiceLists and ShowHostLink block the signals
    // while they fill or select from code.
    connect(host_baud_, &QComboBox::currentIndexChanged, this,
            &CKv_Interface_SetupView::OnHostBaudChanged);
    connect(host_comm_, &QComboBox::currentIndexChanged, this,
            &CKv_Interface_SetupView::OnHostCommChanged);
    connect(start_channel_, &QComboBox::currentIndexChanged, this,
            &CKv_Interface_SetupView::OnStartChannelChanged);

    grid_ = new CKv_Grid(this);
    place(grid_, 4, 80, 631, 128);
    // The dialogs read the model through a callback, so they follow later model switches. They use
    // the modal runner until SetDialogRunner replaces it.
    dialogs_ = std::make_unique<CChannel_Dialogs>(
        record_, [this] { return doc_.model; }, *grid_, doc_.Prompts(), modal_runner_, this);
    // The grid's notices open the channel dialogs or refresh a row.
    connect(grid_, &CKv_Grid::NoticePosted, this,
            [this](const GridNotice& notice) { dialogs_->HandleNotice(notice); });
    text("Cells that cannot be modified are displayed with a light red background.", 4, 208, 633,
         kTextHeight);

    // The grid is given this label in OnInitialUpdate and writes the current cell's instructions
    // into it.
    instructions_ = text("", 12, 236, 616, 97);
    instructions_->setWordWrap(true);
    // The size is fixed in pixels from the dialog font, so the frame must fit the form as it is.
    setFixedSize(FormSize());
}

void CKv_Interface_SetupView::OnInitialUpdate() {
    // A repeat call returns at once, so the lists, the grid and the shown record are set up only
    // once.
    if (initialised_) {
        return;
    }
    doc_.SetView(this);
    FillChoiceLists();
    connection_.port.port = 0;
    // The grid gets the model through a callback, so it sees doc_.model as it changes rather than
    // a copy.
    grid_->InitGrid(&record_, [this] { return doc_.model; });
    grid_->SetInstructionsBox(instructions_);
    // Showing the record applies the record's own model, so a Kv4 setup opened from the
    // command line stays a Kv4 setup; a new document is a Kv8 one.
    ShowRecord();
    ClearStatusLines();
    connected_ = false;
    grid_->setFocus();
    initialised_ = true;
}

void CKv_Interface_SetupView::FillChoiceLists() {
    // Without the blockers, clearing and refilling would emit index changes, and the one to index
    // 0 would write the first entry's code into the record.
    const QSignalBlocker block_baud(host_baud_);
    const QSignalBlocker block_comm(host_comm_);
    const QSignalBlocker block_start(start_channel_);
    host_baud_->clear();
    for (const FormChoice& choice : HostBaudChoices()) {
        host_baud_->addItem(QString::fromStdString(choice.text), choice.code);
    }
    host_comm_->clear();
    for (const FormChoice& choice : HostCommChoices()) {
        host_comm_->addItem(QString::fromStdString(choice.text), choice.code);
    }
    start_channel_->clear();
    // Entry i holds channel i + 1; ShowHostLink and OnStartChannelChanged rely on this.
    for (const std::string& entry : StartChannelTexts()) {
        start_channel_->addItem(QString::fromStdString(entry));
    }
}

void CKv_Interface_SetupView::CommitPendingEdit() {
    // Before OnInitialUpdate there is nothing to commit. The flag is set around the grid's commit,
    // so any handler reached during it returns at once.
    if (!initialised_ || committing_) {
        return;
    }
    committing_ = true;
    grid_->CommitPendingEdit();
    committing_ = false;
}

void CKv_Interface_SetupView::ShowRecord() {
    // The model is switched first, so the rows are refreshed and sized for the record's model.
    SwitchModel(ModelOfRecord(record_));
    ShowHostLink();
    grid_->RefreshAllRows();
    grid_->AutosizeColumns();
    grid_->ShowCurrentInstructions();
    grid_->viewport()->update();
}

void CKv_Interface_SetupView::ShowHostLink() {
    // Selecting from code emits the same signals as the user's choice: keep them from
    // writing back into the record. A code the list does not offer shows no selection.
    const QSignalBlocker block_baud(host_baud_);
    const QSignalBlocker block_comm(host_comm_);
    const QSignalBlocker block_start(start_channel_);
    host_baud_->setCurrentIndex(ChoiceIndexOfCode(HostBaudChoices(), record_.host_baud_code));
    host_comm_->setCurrentIndex(ChoiceIndexOfCode(HostCommChoices(), record_.host_comm_code));
    const int start = record_.start_channel;
    // Start 5 selects index 4. A start of 0, or one past the list's end, selects nothing.
    start_channel_->setCurrentIndex(start >= 1 && start <= start_channel_->count() ? start - 1
                                                                                   : -1);
}

void CKv_Interface_SetupView::SwitchModel(int model) {
    // Any value but kModelKv4 becomes kModelKv8, so an unknown model code in a record is shown as
    // Kv8.
    model = model == kModelKv4 ? kModelKv4 : kModelKv8;
    if (doc_.model != model) {
        // doc_.model still holds the old model here, which Disconnect needs to match before it
        // forgets anything.
        Disconnect(doc_.model);
    }
    doc_.model = model;
    record_.model_code = static_cast<uint8_t>(model);
    find_button_->setText(QString::fromLatin1(FindText(model)));
    // A grid without rows has nothing to apply the model to.
    if (grid_->rowCount() > 0) {
        grid_->ApplyModel(model);
    }
    Q_EMIT ModelSwitched(model);
}

void CKv_Interface_SetupView::SetConnected(const ConnectionSettings& connection,
                                           const std::array<QString, 4>& lines) {
    connection_ = connection;
    connected_ = true;
    for (std::size_t i = 0; i < status_lines_.size(); ++i) {
        status_lines_[i]->setText(lines[i]);
    }
    Q_EMIT ConnectionChanged();
}

void CKv_Interface_SetupView::Disconnect(int model) {
    // A connection kept for another model is left as it is.
    if (doc_.model != model) {
        return;
    }
    commands_->Connection().Forget();
    connected_ = false;
    ClearStatusLines();
    Q_EMIT ConnectionChanged();
}

void CKv_Interface_SetupView::ClearStatusLines() {
    for (QLabel* line : status_lines_) {
        line->clear();
    }
}

void CKv_Interface_SetupView::OnHostBaudChanged(int index) {
    CommitPendingEdit();
    // Index -1 comes from an empty list or no selection, and writes nothing.
    if (index >= 0) {
        // The item data holds the code, because the list offers only the allowed codes, so index
        // and code can differ.
        record_.host_baud_code = static_cast<uint8_t>(host_baud_->itemData(index).toInt());
        // Comparison marks describe the record as it was, so they are dropped once it is edited.
        grid_->ClearMarksOfAnEditedRecord();
    }
}

void CKv_Interface_SetupView::OnHostCommChanged(int index) {
    CommitPendingEdit();
    if (index >= 0) {
        record_.host_comm_code = static_cast<uint8_t>(host_comm_->itemData(index).toInt());
        grid_->ClearMarksOfAnEditedRecord();
    }
}

void CKv_Interface_SetupView::OnStartChannelChanged(int index) {
    CommitPendingEdit();
    // Index 0 is channel 1. Choosing the current channel again returns early and leaves the grid
    // untouched.
    const int channel = index + 1;
    if (index < 0 || channel == record_.start_channel) {
        return;
    }
    record_.start_channel = static_cast<uint8_t>(channel);
    // Unlike the host link handlers, a new starting channel refreshes every row and resizes the
    // columns instead of clearing the marks.
    grid_->RefreshAllRows();
    grid_->AutosizeColumns();
    grid_->viewport()->update();
    grid_->ShowCurrentInstructions();
}

void CKv_Interface_SetupView::ResetGridColumnWidths() {
    grid_->AutosizeColumns();
}

void CKv_Interface_SetupView::MoveToFirstCell() {
    grid_->SetCurrentCell(1, 1);
}

// The interface search and the transfer run in the connection; the view starts them from a
// committed edit and shows what they leave.
void CKv_Interface_SetupView::OnFind() {
    // Commit, clear the old status, search, show what the connection left, then clear the stop and
    // honour any close asked for during the search.
    CommitPendingEdit();
    ForgetBeforeSearch();
    commands_->Connection().Find(doc_.model);
    ShowConnection();
    AfterSearch();
}

void CKv_Interface_SetupView::OnReadParameters() {
    CommitPendingEdit();
    ForgetBeforeSearch();
    // ShowRecord is passed as a callback, so the connection decides when the record it read is
    // shown.
    commands_->Connection().ReadParameters(doc_.model, record_, [this] { ShowRecord(); });
    ShowConnection();
    AfterSearch();
}

void CKv_Interface_SetupView::OnSendParameters() {
    CommitPendingEdit();
    ForgetBeforeSearch();
    const TransferResult result = commands_->Connection().SendParameters(doc_.model, record_);
    ShowConnection();
    // When no interface was found nothing was sent, so the rows are left as they are.
    if (result != TransferResult::kNotFound) {
        grid_->RefreshAllRows();  // the record was normalised before it was sent
    }
    AfterSearch();
}

void CKv_Interface_SetupView::OnCompareWith() {
    CommitPendingEdit();
    PARAM_KV other;
    std::string path;
    // A cancelled choice returns before any of the grid's marks change.
    if (!doc_.ChooseSetupToCompare(other, path)) {
        return;
    }
    // The file is normalised for its own model, as the document's copy is in ShowComparison, so
    // both sides are compared in normalised form.
    NormalizeParams(other, ModelOfRecord(other));
    // Only the file name, without its folder, names the other side in the title, the messages and
    // the tooltips.
    const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    ShowComparison(other, name, "Compare With " + name,
                   "This setup and " + name + " are the same.");
}

void CKv_Interface_SetupView::OnVerifySetup() {
    CommitPendingEdit();
    ForgetBeforeSearch();
    // The read goes into a copy that starts from the record, so the document keeps its own values;
    // the comparison runs only when the read ends with kDone.
    PARAM_KV held = record_;
    const TransferResult result = commands_->Connection().ReadInterfaceSetup(doc_.model, held);
    ShowConnection();
    AfterSearch();
    if (result == TransferResult::kDone) {
        ShowComparison(held, "The interface", "Verify Interface Setup",
                       "The interface holds this setup.");
    }
}

void CKv_Interface_SetupView::ShowComparison(const PARAM_KV& other, const std::string& other_name,
                                             const std::string& title,
                                             const std::string& same_text) {
    // The document as a save or a send would leave it.
    PARAM_KV mine = record_;
    NormalizeParams(mine, doc_.model);
    const std::vector<SetupDifference> differences = CompareSetups(mine, other);
    // Old marks are cleared even when nothing differs, so a match leaves the grid unmarked.
    grid_->ClearDifferenceMarks();
    if (differences.empty()) {
        ShowInformation(doc_.Prompts(), same_text);
        return;
    }
    for (const CellMark& mark :
         DifferingCells(record_, doc_.model, other, differences, other_name)) {
        grid_->MarkDifference(mark.row, mark.column, QString::fromStdString(mark.tooltip));
    }
    grid_->viewport()->update();
    std::vector<std::string> lines;
    for (const SetupDifference& difference : differences) {
        lines.push_back(DifferenceLine(difference));
    }
    CCompare_Dialog dialog(
        window(), QString::fromStdString(title),
        QString::fromStdString("Each line names what this setup holds, then, after the arrow, "
                               "what " +
                               other_name + " holds:"),
        lines);
    // This goes through dialog_runner_, which is modal unless a test has set its own runner.
    dialog_runner_->Run(dialog);
}

bool CKv_Interface_SetupView::StopSearchForClose() {
    CQt_Connection_Feedback& feedback = commands_->Feedback();
    // With no search running, the caller may close at once.
    if (!feedback.IsSearching()) {
        return false;
    }
    feedback.StopForClose();
    // The close is put off: AfterSearch emits CloseAfterSearch once the running command returns.
    close_after_search_ = true;
    return true;
}

void CKv_Interface_SetupView::AfterSearch() {
    // The stop is cleared after each command, so a later search does not start already stopped.
    commands_->Feedback().ClearStop();
    if (close_after_search_) {
        close_after_search_ = false;
        Q_EMIT CloseAfterSearch();
    }
}

void CKv_Interface_SetupView::OnMonitorReadings() {
    CommitPendingEdit();
    // The window is made once and kept; later calls only start it again.
    if (!monitor_) {
        MonitorConnection connection{
            // The connection's own state: during an exchange it is current before the view's.
            [this]() -> std::optional<PortSettings> {
                const CKv_Connection& found = commands_->Connection();
                // An empty optional tells the monitor that no interface is connected, so it has no
                // port.
                return found.Connected() ? std::optional(found.Settings().port) : std::nullopt;
            },
            [this] { OnFind(); }};
        // A window of its own, beside the main window rather than inside it.
        monitor_ = std::make_unique<CMonitor_Window>(doc_, std::move(connection));
        // The holder is set only here, once with the window, and the destructor clears it.
        commands_->SetPortHolder(monitor_.get());
    }
    monitor_->Start();
}

void CKv_Interface_SetupView::OnAvailableSerialPorts() {
    CommitPendingEdit();
    commands_->ChooseSerialPorts();
}

// Every search starts from no connection: while it runs, and while its failure is reported,
// the status box must not show the interface found before. Painted now, as the search holds
// the event loop until its first pause.
void CKv_Interface_SetupView::ForgetBeforeSearch() {
    connected_ = false;
    ClearStatusLines();
    for (QLabel* line : status_lines_) {
        line->repaint();
    }
    Q_EMIT ConnectionChanged();
}

void CKv_Interface_SetupView::ShowConnection() {
    const CKv_Connection& connection = commands_->Connection();
    // The status is taken from the connection whether the command succeeded or not, so a failed
    // search shows its own lines.
    connected_ = connection.Connected();
    connection_ = connection.Settings();
    const StatusLines& status = connection.Status();
    // The texts are in the order of kStatusLabels.
    const std::string* texts[4] = {&status.communications, &status.model_number,
                                   &status.serial_number, &status.firmware_version};
    for (std::size_t line = 0; line < status_lines_.size(); ++line) {
        status_lines_[line]->setText(QString::fromStdString(*texts[line]));
    }
    Q_EMIT ConnectionChanged();
}

CConnection_Commands& CKv_Interface_SetupView::ConnectionCommands() {
    return *commands_;
}

void CKv_Interface_SetupView::SetDialogRunner(CDialog_Runner& runner) {
    // The comparison dialog and the channel dialogs both use this runner.
    dialog_runner_ = &runner;
    dialogs_->SetRunner(runner);
}
