#pragma once

#include <string>
#include "dialogs/dialog_widgets.h"

#include "setup/param_kv.h"

class QLineEdit;

// The command that channel A's read switch sends to the host computer, in the brace notation.
// It works on a copy of the command; the opener stores it after OK.
class CSend_Cmd_to_Host_Dlg : public CChannel_Dialog {
    Q_OBJECT

public:
    explicit CSend_Cmd_to_Host_Dlg(const PARAM_KV& record, QWidget* parent = nullptr);

    // The command bytes that OK leaves for the opener to store.
    const std::string& Command() const { return command_; }

public Q_SLOTS:
    void accept() override;

private:
    void TakeBox();

    std::string command_;
    QLineEdit* box_ = nullptr;
};
