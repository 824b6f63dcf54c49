#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QUrl>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "platform/keyboard_indicators.h"
#include "report/setup_report.h"
#include "setup/kv_interface_setup_doc.h"

class CKv_Interface_SetupView;
class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QToolBar;

inline constexpr const char* kFrameCaption = "Tallwyn Kv Interface Setup";
inline constexpr const char* kResetQuestion =
    "Are you sure you want to reset the parameters back to the defaults?     ";

// The main window: menus, toolbar and status bar around the main form, and the commands that
// belong to no form: files, model, reset, the serial test program, help and About.
class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    CMainFrame(CKv_Interface_SetupDoc& doc, std::string program_folder);
    ~CMainFrame() override;

    CKv_Interface_SetupView* View() const { return view_; }
    // Fits the window to the form and puts it on the work area.
    void PlaceOnWorkArea();

    // Runs a command as the menus and the toolbar do.
    void RunCommand(Command command);
    void OpenRecentFile(int index);
    // Files dropped on the window; false when there is no local file among them.
    bool OpenDroppedFiles(const QList<QUrl>& urls);
    // Enabling and check marks of every command, after the model and the connection.
    void UpdateCommandUi();
    void RefreshTitle();

    // For tests and the status bar.
    // The menu's action of a command; the toolbar's differs for read and send.
    QAction* ActionOf(Command command) const;
    QAction* ToolbarActionOf(Command command) const;
    QToolBar* ToolBar() const { return toolbar_; }
    QMenu* Menu(const QString& title) const;
    std::vector<QAction*> RecentFileActions() const { return recent_actions_; }
    const std::string& ProgramFolder() const { return program_folder_; }
    QLabel* IndicatorLabel(int index) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* MakeAction(const CommandText& texts, bool with_icon);
    void BuildActions();
    void BuildMenus();
    void AddRecentFiles(QMenu* file, const CommandText& texts);
    void BuildStatusBar();
    void LayOutToolbar(int model);
    void RewriteTransferMenu(int model);
    void RefreshRecentFiles();
    void AfterFileCommand();
    void StartIndicators();
    void UpdateIndicators();

    void OnModel(int model);
    void OnDisconnect(int model);
    void OnResetParameters();
    void OnResetColumnWidths();
    void OnSerialTestProgram();
    void OnUsersGuide();
    void OnWebPage();
    void OnAbout();
    // The setup report of the document: the edit in progress taken in, as a save leaves it.
    SetupReport DocumentReport();
    void OnPrintReport();
    void OnExportReport();

    CKv_Interface_SetupDoc& doc_;
    std::string program_folder_;
    CKv_Interface_SetupView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    int toolbar_model_ = -1;  // the model whose buttons the toolbar holds; none before the first
    std::map<Command, QAction*> actions_;
    // The toolbar's read and send buttons name the model; the menu items keep their prompts.
    std::map<Command, QAction*> toolbar_buttons_;
    std::vector<QAction*> recent_actions_;
    QAction* recent_placeholder_ = nullptr;
    std::vector<QMenu*> menus_;
    QLabel* indicators_[3] = {};
    std::unique_ptr<CKeyboard_Indicators> keyboard_;
};
