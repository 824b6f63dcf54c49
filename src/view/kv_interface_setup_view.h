#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <memory>

#include "dialogs/dialog_widgets.h"
#include "grid/grid_keys.h"
#include "setup/document_view.h"
#include "setup/kv_interface_setup_doc.h"
#include "setup/port_settings.h"

class CChannel_Dialogs;
class CConnection_Commands;
class CKv_Grid;
class CMonitor_Window;
class QComboBox;
class QLabel;
class QPushButton;

// The main form: connection status, host link and starting channel choices, the channel grid
// and the instructions box. It edits the document's live record in place.
class CKv_Interface_SetupView : public QWidget, public CDocument_View {
    Q_OBJECT

public:
    explicit CKv_Interface_SetupView(CKv_Interface_SetupDoc& doc, QWidget* parent = nullptr);
    ~CKv_Interface_SetupView() override;

    // One-time set-up, once the frame has fitted the form: lists, grid, the record shown.
    void OnInitialUpdate();

    // Takes the grid's edit in progress into the record. Every command starts here; a commit
    // asked for while one runs does nothing.
    void CommitPendingEdit() override;
    // Shows the record without writing into it (its model is applied as the model switch does).
    void ShowRecord() override;

    // The model switch, without the commit; `Q_EMIT ModelSwitched` lets the frame follow.
    void SwitchModel(int model);

    // Connection (the interface search keeps it).
    bool IsConnected() const { return connected_; }
    const ConnectionSettings& Connection() const { return connection_; }
    // The interface was found: keeps its connection and shows the four status lines
    // (communications, model number, serial number, firmware version).
    void SetConnected(const ConnectionSettings& connection, const std::array<QString, 4>& lines);
    // Forgets the connection when it belongs to `model`: flag cleared, status lines emptied.
    void Disconnect(int model);

    // Commands of the interface.
    void OnFind();
    void OnReadParameters();
    void OnSendParameters();
    void OnAvailableSerialPorts();
    // The main window is asked to close while a search runs: stops the search and returns
    // true; `CloseAfterSearch` follows once the command has ended. False when no search runs.
    bool StopSearchForClose();
    // File > Compare With: a setup file chosen by the user, compared with the document.
    void OnCompareWith();
    // Transfer > Verify Interface Setup: the interface's setup, read as Read reads it, compared
    // with the document, which is left as it is.
    void OnVerifySetup();
    // The differences from the document to `other`: marks in the grid and the list in a
    // dialog, or `same_text` in a message when there are none.
    void ShowComparison(const PARAM_KV& other, const std::string& other_name,
                        const std::string& title, const std::string& same_text);
    // Transfer > Monitor Readings: the window that holds the host port and shows the readings.
    void OnMonitorReadings();
    CMonitor_Window* MonitorWindow() const { return monitor_.get(); }
    // The driver, the exchanges and the connection behind these commands (tests replace the
    // interface link there).
    CConnection_Commands& ConnectionCommands();
    // Grid commands of the frame.
    void ResetGridColumnWidths();
    void MoveToFirstCell();

    // The channel dialogs run modally unless a test gives its own runner.
    void SetDialogRunner(CDialog_Runner& runner);

    // For the frame and tests.
    CKv_Grid* Grid() const { return grid_; }
    QPushButton* FindButton() const { return find_button_; }
    QComboBox* HostBaudList() const { return host_baud_; }
    QComboBox* HostCommList() const { return host_comm_; }
    QComboBox* StartChannelList() const { return start_channel_; }
    QLabel* StatusLine(int index) const { return status_lines_[static_cast<std::size_t>(index)]; }
    QLabel* InstructionsBox() const { return instructions_; }
    // The form's size in pixels at the dialog font.
    QSize FormSize() const;

Q_SIGNALS:
    void ModelSwitched(int model);
    // The connected flag or the status lines changed: the frame refreshes its commands.
    void ConnectionChanged();
    // A close that came during a search may go ahead now.
    void CloseAfterSearch();

private:
    void BuildForm();
    void FillChoiceLists();
    void ShowHostLink();
    void ClearStatusLines();
    void ForgetBeforeSearch();
    void AfterSearch();
    // The connected flag, the settings and the status lines after a find, read or send.
    void ShowConnection();
    void OnHostBaudChanged(int index);
    void OnHostCommChanged(int index);
    void OnStartChannelChanged(int index);

    CKv_Interface_SetupDoc& doc_;
    PARAM_KV& record_;
    ConnectionSettings connection_;
    bool connected_ = false;
    bool initialised_ = false;
    bool committing_ = false;
    bool close_after_search_ = false;

    CKv_Grid* grid_ = nullptr;
    CModal_Dialog_Runner modal_runner_;
    CDialog_Runner* dialog_runner_ = &modal_runner_;
    std::unique_ptr<CChannel_Dialogs> dialogs_;
    QPushButton* find_button_ = nullptr;
    QComboBox* host_baud_ = nullptr;
    QComboBox* host_comm_ = nullptr;
    QComboBox* start_channel_ = nullptr;
    QLabel* instructions_ = nullptr;
    std::array<QLabel*, 4> status_lines_{};
    std::unique_ptr<CConnection_Commands> commands_;
    std::unique_ptr<CMonitor_Window> monitor_;
};
