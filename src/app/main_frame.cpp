#include "app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "app/about_box.h"
#include "app/about_texts.h"
#include "app/png_icon.h"
#include "app/serial_test_program.h"
#include "app/setup_report_source.h"
#include "app/users_guide.h"
#include "comm/port_sharing_notice.h"
#include "platform/desktop_windows.h"
#include "report/report_document.h"
#include "setup/data_folder.h"
#include "setup/param_ops.h"
#include "view/kv_interface_setup_view.h"
#include "widgets/window_placement.h"

namespace {

constexpr const char* kExportReportTitle = "Export Report as PDF";

std::string ReportFailedMessage(const std::string& path) {
    return "Unable to write the setup report to the file:     \n\n" + path + "     ";
}

#ifndef KV_GUIDE_FROM_PROGRAM
#define KV_GUIDE_FROM_PROGRAM ""
#endif
// The installed guide's folder, from the program's folder.
constexpr const char* kGuideFromProgram = KV_GUIDE_FROM_PROGRAM;
constexpr const char* kReadyText = "Ready";
constexpr const char* kIndicatorTexts[3] = {"CAP", "NUM", "SCRL"};
constexpr const char* kRecentPlaceholder = "Recent File";

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// A recent file as the File menu lists it: its number as the mnemonic, then the path.
QString RecentFileText(int index, const std::string& path) {
    return QStringLiteral("&%1 %2").arg(index + 1).arg(QDir::toNativeSeparators(Text(path)));
}

}  // namespace

CMainFrame::CMainFrame(CKv_Interface_SetupDoc& doc, std::string program_folder)
    : doc_(doc), program_folder_(std::move(program_folder)) {
    // A caption, a system menu and a minimise box: no maximise box, no sizing border.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::PreventContextMenu);

    view_ = new CKv_Interface_SetupView(doc_);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(view_);
    setCentralWidget(scroll_);

    BuildActions();
    BuildMenus();
    toolbar_ = addToolBar(QStringLiteral("Toolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(16, 16));
    BuildStatusBar();

    connect(view_, &CKv_Interface_SetupView::ModelSwitched, this, [this](int model) {
        LayOutToolbar(model);
        RewriteTransferMenu(model);
        UpdateCommandUi();
    });
    connect(view_, &CKv_Interface_SetupView::ConnectionChanged, this, &CMainFrame::UpdateCommandUi);
    // Queued: the search's command unwinds before the window closes.
    connect(view_, &CKv_Interface_SetupView::CloseAfterSearch, this, &QWidget::close,
            Qt::QueuedConnection);
    LayOutToolbar(kModelKv8);
    RewriteTransferMenu(kModelKv8);
    RefreshRecentFiles();
    RefreshTitle();
}

CMainFrame::~CMainFrame() = default;

QAction* CMainFrame::MakeAction(const CommandText& texts, bool with_icon) {
    auto* action =
        new QAction(texts.menu != nullptr ? QString::fromLatin1(texts.menu) : QString(), this);
    action->setStatusTip(QString::fromLatin1(texts.prompt));
    if (texts.tooltip != nullptr) {
        action->setToolTip(QString::fromStdString(ToolbarTooltip(texts.command, doc_.model)));
    }
    if (with_icon && texts.icon != nullptr) {
        action->setIcon(PngIcon(texts.icon));
        // A style draws a checked item that has an icon as a framed icon, which is hard to tell
        // from the other: the menu shows a check mark instead, the toolbar keeps the images.
        action->setIconVisibleInMenu(!texts.checkable);
    }
    if (texts.shortcut != nullptr) {
        action->setShortcut(QKeySequence(QString::fromLatin1(texts.shortcut)));
    }
    action->setCheckable(texts.checkable);
    const Command command = texts.command;
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    return action;
}

void CMainFrame::BuildActions() {
    for (const CommandText& texts : CommandTexts()) {
        const bool own_button = HasOwnToolbarButton(texts.command);
        if (texts.menu != nullptr) {
            actions_[texts.command] = MakeAction(texts, !own_button);
        }
        if (own_button) {
            toolbar_buttons_[texts.command] = MakeAction(texts, true);
        }
    }
}

void CMainFrame::BuildMenus() {
    for (MenuId id : kMenuBarOrder) {
        if (id == MenuId::kMenuBar) {
            // On the menu bar a command shows its name; its toolbar button shows its image.
            for (const CommandText& texts : CommandTexts()) {
                if (texts.menu_place.menu == id) {
                    menuBar()->addAction(MakeAction(texts, false));
                }
            }
            continue;
        }
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(MenuTitle(id)));
        const CommandText* previous = nullptr;
        for (const CommandText& texts : CommandTexts()) {
            if (texts.menu_place.menu != id) {
                continue;
            }
            if (previous != nullptr && previous->menu_place.group != texts.menu_place.group) {
                menu->addSeparator();
            }
            previous = &texts;
            if (texts.command == Command::kRecentFile) {
                AddRecentFiles(menu, texts);
            } else {
                menu->addAction(actions_[texts.command]);
            }
        }
        menus_.push_back(menu);
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
    }
}

void CMainFrame::AddRecentFiles(QMenu* file, const CommandText& texts) {
    recent_placeholder_ = file->addAction(QString::fromLatin1(kRecentPlaceholder));
    recent_placeholder_->setEnabled(false);
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* action = file->addAction(QString());
        action->setStatusTip(QString::fromLatin1(texts.prompt));
        connect(action, &QAction::triggered, this, [this, i] { OpenRecentFile(i); });
        recent_actions_.push_back(action);
    }
}

void CMainFrame::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromLatin1(kIndicatorTexts[i]), bar);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(label->sizeHint().width() + 8);
        label->setEnabled(false);
        bar->addPermanentWidget(label);
        indicators_[i] = label;
    }
    // The message pane shows "Ready" whenever no prompt is showing.
    connect(bar, &QStatusBar::messageChanged, this, [bar](const QString& message) {
        if (message.isEmpty()) {
            bar->showMessage(QString::fromLatin1(kReadyText));
        }
    });
    bar->showMessage(QString::fromLatin1(kReadyText));
    // The lights are read once the window is up: their own display connection is not worth
    // a later first window.
    QTimer::singleShot(0, this, &CMainFrame::StartIndicators);
}

void CMainFrame::StartIndicators() {
    // The lights change rarely: they are read when the keyboard reports a change, so the idle
    // program sleeps. Where no reports come, a lock key let go in this program, or the program
    // coming to the front, reads them.
    keyboard_ = std::make_unique<CKeyboard_Indicators>();
    if (keyboard_->ChangeDescriptor() >= 0) {
        auto* changes =
            new QSocketNotifier(keyboard_->ChangeDescriptor(), QSocketNotifier::Read, this);
        connect(changes, &QSocketNotifier::activated, this, &CMainFrame::UpdateIndicators);
    } else {
        qApp->installEventFilter(this);
    }
    UpdateIndicators();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ApplicationActivate) {
        UpdateIndicators();  // a light may have changed while another program had the keyboard
    } else if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock) {
            UpdateIndicators();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QLabel* CMainFrame::IndicatorLabel(int index) const {
    return index >= 0 && index < 3 ? indicators_[index] : nullptr;
}

void CMainFrame::UpdateIndicators() {
    if (keyboard_ == nullptr) {
        return;
    }
    const KeyboardIndicatorState state = keyboard_->Read();
    indicators_[0]->setEnabled(state.caps_lock);
    indicators_[1]->setEnabled(state.num_lock);
    indicators_[2]->setEnabled(state.scroll_lock);
}

void CMainFrame::LayOutToolbar(int model) {
    // Each button is a widget of its own: the toolbar is built again only for another model.
    if (model == toolbar_model_) {
        return;
    }
    toolbar_model_ = model;
    toolbar_->clear();
    for (Command command : ToolbarLayoutOf(model)) {
        if (command == Command::kSeparator) {
            toolbar_->addSeparator();
        } else {
            toolbar_->addAction(ToolbarActionOf(command));
        }
    }
    // The read and send buttons speak of the model that is selected.
    for (auto [command, action] : toolbar_buttons_) {
        action->setToolTip(Text(ToolbarTooltip(command, model)));
        action->setStatusTip(Text(ToolbarPrompt(command, model)));
    }
}

void CMainFrame::RewriteTransferMenu(int model) {
    actions_[Command::kReadSetup]->setText(Text(TransferMenuText(Command::kReadSetup, model)));
    actions_[Command::kSendSetup]->setText(Text(TransferMenuText(Command::kSendSetup, model)));
}

void CMainFrame::UpdateCommandUi() {
    const bool kv4 = doc_.model == kModelKv4;
    const bool connected = view_->IsConnected();
    actions_[Command::kModelKv4]->setChecked(kv4);
    actions_[Command::kModelKv8]->setChecked(!kv4);
    actions_[Command::kDisconnectKv4]->setEnabled(kv4 && connected);
    actions_[Command::kDisconnectKv8]->setEnabled(!kv4 && connected);
    for (QAction* action : {actions_[Command::kReadSetup], actions_[Command::kSendSetup],
                            actions_[Command::kVerifySetup], ToolbarActionOf(Command::kReadSetup),
                            ToolbarActionOf(Command::kSendSetup)}) {
        action->setEnabled(connected);
    }
}

void CMainFrame::RefreshTitle() {
    setWindowTitle(QString::fromLatin1(kFrameCaption) + QStringLiteral(" - ") + Text(doc_.Title()));
}

void CMainFrame::RefreshRecentFiles() {
    const std::vector<std::string>& entries = doc_.RecentFiles().Entries();
    for (std::size_t i = 0; i < recent_actions_.size(); ++i) {
        const bool used = i < entries.size();
        recent_actions_[i]->setVisible(used);
        if (used) {
            recent_actions_[i]->setText(RecentFileText(static_cast<int>(i), entries[i]));
        }
    }
    recent_placeholder_->setVisible(entries.empty());
}

void CMainFrame::AfterFileCommand() {
    RefreshTitle();
    RefreshRecentFiles();
    UpdateCommandUi();
}

QAction* CMainFrame::ActionOf(Command command) const {
    const auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

QAction* CMainFrame::ToolbarActionOf(Command command) const {
    const auto found = toolbar_buttons_.find(command);
    return found == toolbar_buttons_.end() ? ActionOf(command) : found->second;
}

QMenu* CMainFrame::Menu(const QString& title) const {
    for (QMenu* menu : menus_) {
        if (menu->title() == title) {
            return menu;
        }
    }
    return nullptr;
}

void CMainFrame::RunCommand(Command command) {
    switch (command) {
        case Command::kNew:
            doc_.FileNew();
            AfterFileCommand();
            break;
        case Command::kOpen:
            doc_.FileOpen();
            AfterFileCommand();
            break;
        case Command::kSave:
            doc_.FileSave();
            AfterFileCommand();
            break;
        case Command::kSaveAs:
            doc_.FileSaveAs();
            AfterFileCommand();
            break;
        case Command::kExit:
            close();
            break;
        case Command::kModelKv4:
            OnModel(kModelKv4);
            break;
        case Command::kModelKv8:
            OnModel(kModelKv8);
            break;
        case Command::kResetParameters:
            OnResetParameters();
            break;
        case Command::kResetColumnWidths:
            OnResetColumnWidths();
            break;
        case Command::kAvailablePorts:
            view_->OnAvailableSerialPorts();
            break;
        case Command::kReadSetup:
            view_->OnReadParameters();
            break;
        case Command::kSendSetup:
            view_->OnSendParameters();
            break;
        case Command::kMonitorReadings:
            view_->OnMonitorReadings();
            break;
        case Command::kFindKv4:
        case Command::kFindKv8:
            view_->OnFind();
            break;
        case Command::kDisconnectKv4:
            OnDisconnect(kModelKv4);
            break;
        case Command::kDisconnectKv8:
            OnDisconnect(kModelKv8);
            break;
        case Command::kSerialTestProgram:
            OnSerialTestProgram();
            break;
        case Command::kUsersGuide:
            OnUsersGuide();
            break;
        case Command::kWebPage:
            OnWebPage();
            break;
        case Command::kAbout:
            OnAbout();
            break;
        case Command::kCompareWith:
            view_->OnCompareWith();
            break;
        case Command::kPrintReport:
            OnPrintReport();
            break;
        case Command::kExportReport:
            OnExportReport();
            break;
        case Command::kVerifySetup:
            view_->OnVerifySetup();
            break;
        case Command::kSeparator:
        case Command::kRecentFile:
            break;
    }
    UpdateCommandUi();
}

void CMainFrame::OpenRecentFile(int index) {
    const std::vector<std::string> entries = doc_.RecentFiles().Entries();
    if (index >= 0 && static_cast<std::size_t>(index) < entries.size()) {
        doc_.OpenFile(entries[static_cast<std::size_t>(index)]);
    }
    AfterFileCommand();
}

void CMainFrame::OnModel(int model) {
    view_->CommitPendingEdit();
    view_->SwitchModel(model);
}

void CMainFrame::OnDisconnect(int model) {
    view_->CommitPendingEdit();
    view_->Disconnect(model);
}

void CMainFrame::OnResetParameters() {
    view_->CommitPendingEdit();
    if (!AskYesNo(doc_.Prompts(), kResetQuestion, PromptAnswer::kNo)) {
        return;
    }
    doc_.ResetToDefaults();
    view_->MoveToFirstCell();
    view_->ShowRecord();
}

void CMainFrame::OnResetColumnWidths() {
    view_->CommitPendingEdit();
    view_->ResetGridColumnWidths();
}

void CMainFrame::OnSerialTestProgram() {
    view_->CommitPendingEdit();
    // A copy that runs already comes to the front instead of a second one starting.
    const std::vector<DesktopWindow> running = FindSerialTestProgramWindows();
    if (!running.empty()) {
        RaiseWindow(running.front());
        return;
    }
    const std::string program = SerialTestProgramPath(program_folder_);
    NormalizeParams(doc_.params, doc_.model);
    QStringList arguments;
    for (const std::string& argument : SerialTestProgramArguments(view_->Connection())) {
        arguments << Text(argument);
    }
    if (!QProcess::startDetached(Text(program), arguments)) {
        const QString own_name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        ShowFailure(doc_.Prompts(), SerialTestProgramFailure(own_name.toStdString()));
    }
}

void CMainFrame::OnUsersGuide() {
    const std::vector<std::string> places = UsersGuidePaths(program_folder_, kGuideFromProgram);
    const std::string guide = FindUsersGuide(places);
    // A guide that is not there is not the PDF reader's fault: that message names the file.
    if (guide.empty()) {
        ShowFailure(doc_.Prompts(), UsersGuideMissingMessage(places));
    } else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Text(guide)))) {
        ShowFailure(doc_.Prompts(), kUsersGuideFailure);
    }
}

void CMainFrame::OnWebPage() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kMakerHomePage)));
    QApplication::restoreOverrideCursor();
}

SetupReport CMainFrame::DocumentReport() {
    view_->CommitPendingEdit();
    // The setup as a save would leave it, which is what a printout of its file shows.
    const bool unsaved = doc_.CheckForChanges();
    PARAM_KV record = doc_.params;
    NormalizeParams(record, doc_.model);
    ReportContext context = ProgramReportContext(doc_.PathName());
    context.unsaved = unsaved;
    return BuildSetupReport(record, doc_.model, context);
}

void CMainFrame::OnPrintReport() {
    const SetupReport report = DocumentReport();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(ReportPageLayout());
    printer.setDocName(QString::fromStdString(doc_.Title()));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) {
        PrintSetupReport(report, printer);
    }
}

void CMainFrame::OnExportReport() {
    const SetupReport report = DocumentReport();
    FileDialogRequest request;
    request.kind = FileDialogKind::kSave;
    request.title = kExportReportTitle;
    request.filter_name = "PDF Files (*.pdf)";
    request.pattern = "*.pdf";
    request.default_suffix = "pdf";
    request.initial_folder = StoredDataFileFolder(doc_.Settings());
    std::string path;
    if (!doc_.Prompts().AskFileName(request, path)) {
        return;
    }
    QString error;
    if (!WriteSetupReportPdf(report, QString::fromStdString(path), error)) {
        ShowFailure(doc_.Prompts(), ReportFailedMessage(path), error.toStdString());
    }
}

void CMainFrame::OnAbout() {
    CAbout_Box about(this);
    about.exec();
}

void CMainFrame::PlaceOnWorkArea() {
    const QSize form = view_->FormSize();
    scroll_->setFixedSize(form);
    adjustSize();
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        setFixedSize(sizeHint());
        return;
    }
    const QRect work = screen->availableGeometry();
    // The frame's decorations count as part of the window, as they do for the work area.
    const QSize decorations = frameGeometry().size() - geometry().size();
    const QSize outer = sizeHint() + decorations;
    const int scroll_bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const PixelRect placed =
        PlaceMainWindow({work.x(), work.y(), work.width(), work.height()},
                        screen->geometry().height(), outer.width(), outer.height(), scroll_bar);
    // Cut to the work area: the form scrolls inside what is left.
    if (placed.height < outer.height() || placed.width < outer.width()) {
        scroll_->setMinimumSize(0, 0);
        scroll_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    setFixedSize(placed.width - decorations.width(), placed.height - decorations.height());
    move(placed.x, placed.y);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A search lets window events run between its steps, so a close can arrive in the middle
    // of it: the search stops first, and the window closes, change check included, after it.
    if (view_->StopSearchForClose()) {
        event->ignore();
        return;
    }
    if (doc_.CanCloseFrame()) {
        event->accept();
    } else {
        event->ignore();
    }
    AfterFileCommand();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.constFirst().isLocalFile()) {
        event->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    if (OpenDroppedFiles(event->mimeData()->urls())) {
        event->acceptProposedAction();
    }
}

bool CMainFrame::OpenDroppedFiles(const QList<QUrl>& urls) {
    if (urls.isEmpty() || !urls.constFirst().isLocalFile()) {
        return false;
    }
    activateWindow();
    // One document: only the first of several dropped files is opened.
    doc_.OpenFile(urls.constFirst().toLocalFile().toStdString());
    AfterFileCommand();
    return true;
}
