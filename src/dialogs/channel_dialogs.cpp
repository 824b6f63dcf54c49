/*
 * Turns the grid's requests into modal channel dialogs and writes what they return into the live
 * record shared with the grid. The output order and RS-232 dialogs work on a copy of the record,
 * and their copy replaces the live one only when the runner reports OK. The read sequence and host
 * command dialogs store just their results, through StoreReadSequence and StoreHostCommand. The
 * runner is held by pointer so that SetRunner can swap it, and the model is read through a
 * callback each time a dialog opens.
 */
#include "dialogs/channel_dialogs.h"

#include <utility>

#include "dialogs/config_rs232_chan_dlg.h"
#include "dialogs/dialog_widgets.h"
#include "dialogs/host_command_rules.h"
#include "dialogs/output_order_dlg.h"
#include "dialogs/read_sequence_rules.h"
#include "dialogs/read_switch_dlg.h"
#include "dialogs/send_cmd_to_host_dlg.h"
#include "grid/grid_layout.h"
#include "grid/kv_grid.h"
#include "setup/param_ops.h"

int Rs232DialogSlot(int row, int model) {
    // On a Kv4 only the expansion row has an RS-232 dialog, which edits slot 0. Every other model
    // defers to SlotOfRow.
    if (model == kModelKv4) {
        return row == kExpansionRow ? 0 : -1;
    }
    return SlotOfRow(row);
}

// The record, grid and prompts are held by reference, so they must outlive this object.
CChannel_Dialogs::CChannel_Dialogs(PARAM_KV& record, std::function<int()> current_model,
                                   CKv_Grid& grid, CPrompts& prompts, CDialog_Runner& runner,
                                   QWidget* parent)
    : record_(record),
      current_model_(std::move(current_model)),
      grid_(grid),
      prompts_(prompts),
      runner_(&runner),
      parent_(parent) {}

bool CChannel_Dialogs::HandleNotice(const GridNotice& notice) {
    switch (notice.kind) {
        case GridNoticeKind::kCustomOrder:
            return OpenOutputOrder(notice.row);
        case GridNoticeKind::kCustomRead:
            return OpenReadSequence(notice.row);
        case GridNoticeKind::kCmdToHost:
            return OpenHostCommand(notice.row);
        case GridNoticeKind::kRs232Setup:
            return OpenRs232Setup(notice.row);
        case GridNoticeKind::kRefreshRow:
            RefreshRow(notice.row, notice.value);
            // A refresh opens no dialog, so it reports false like an ignored notice.
            return false;
        case GridNoticeKind::kNone:
            return false;
    }
    return false;
}

bool CChannel_Dialogs::OpenOutputOrder(int row) {
    // Rows outside 1..kRowCount are refused before a dialog is built.
    if (row < 1 || row > kRowCount) {
        return false;
    }
    // While the dialog is open the grid's row shows the values being edited.
    COutput_Order_Dlg dialog(
        record_, row, Model(), prompts_,
        [this, row](PARAM_KV& copy) {
            // The preview draws the dialog's own copy into the grid row, and update() repaints the
            // viewport at once while the dialog is still modal.
            grid_.RefreshRow(copy, row, kRefreshPlain);
            grid_.viewport()->update();
        },
        parent_);
    if (runner_->Run(dialog)) {
        // Only OK replaces the live record with the dialog's copy. Cancel leaves the live record
        // untouched.
        record_ = dialog.Copy();
    }
    // Runs after either ending. The preview may have drawn values that were cancelled, so the row
    // must be redrawn from the live record.
    RefreshRow(row, kColOutputOrder);
    return true;
}

bool CChannel_Dialogs::OpenReadSequence(int row) {
    // The expansion row and every row above it have no read sequence dialog.
    if (row < 1 || row >= kExpansionRow) {
        return false;
    }
    CRead_Switch_Dlg dialog(record_, row, parent_);
    if (runner_->Run(dialog)) {
        // This dialog has no preview, so the row is redrawn only when a value was stored.
        StoreReadSequence(record_, row, dialog.Sequence(), dialog.LedFlag());
        RefreshRow(row, kColReadSwitch);
    }
    return true;
}

bool CChannel_Dialogs::OpenHostCommand(int row) {
    // Only row 1 has a host command dialog.
    if (row != 1) {
        return false;
    }
    CSend_Cmd_to_Host_Dlg dialog(record_, parent_);
    if (runner_->Run(dialog)) {
        StoreHostCommand(record_, dialog.Command());
        RefreshRow(row, kColReadSwitch);
    }
    return true;
}

bool CChannel_Dialogs::OpenRs232Setup(int row) {
    const int slot = Rs232DialogSlot(row, Model());
    if (slot < 0) {
        return false;
    }
    // The title uses the channel number shown for the row under the current model, which can
    // differ from the row number.
    CConfig_RS232_Chan_Dlg dialog(record_, slot, row, ChannelNumber(record_, row, Model()),
                                  prompts_, parent_);
    if (runner_->Run(dialog)) {
        record_ = dialog.Copy();
    }
    // Redrawn after either ending, like the output order.
    RefreshRow(row, kColRs232);
    return true;
}

void CChannel_Dialogs::RefreshRow(int row, int kind) {
    // Out-of-range rows are ignored, so a notice carrying a bad row never reaches the grid.
    if (row >= 1 && row <= kRowCount) {
        grid_.RefreshRow(record_, row, kind);
    }
}
