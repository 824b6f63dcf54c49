#pragma once

#include <functional>

#include "grid/grid_keys.h"
#include "setup/param_kv.h"

class CDialog_Runner;
class CKv_Grid;
class CPrompts;
class QWidget;

// Opens the channel dialogs that the grid asks for and writes their results back into the live
// record: the RS-232 setup and the output order take their whole copy of the record after OK,
// the read sequence and the host command their values. After either ending the row is shown
// again from the live record.
class CChannel_Dialogs {
public:
    CChannel_Dialogs(PARAM_KV& record, std::function<int()> current_model, CKv_Grid& grid,
                     CPrompts& prompts, CDialog_Runner& runner, QWidget* parent);

    // A notice from the grid; requests for rows that have no such dialog are ignored. Returns
    // true when a dialog was opened.
    bool HandleNotice(const GridNotice& notice);

    // Tests run the dialogs with a scripted runner.
    void SetRunner(CDialog_Runner& runner) { runner_ = &runner; }

    bool OpenOutputOrder(int row);
    bool OpenReadSequence(int row);
    bool OpenHostCommand(int row);
    bool OpenRs232Setup(int row);

private:
    int Model() const { return current_model_(); }
    void RefreshRow(int row, int kind);

    PARAM_KV& record_;
    std::function<int()> current_model_;
    CKv_Grid& grid_;
    CPrompts& prompts_;
    CDialog_Runner* runner_;
    QWidget* parent_;
};

// The RS-232 slot that a row's setup dialog edits on a model, or -1 where there is none: the
// Kv4 has only its expansion port, the Kv8 rows 5, 6 and its expansion port.
int Rs232DialogSlot(int row, int model);
