#pragma once

#include <string>
#include "dialogs/dialog_widgets.h"

#include "setup/param_kv.h"

class QCheckBox;
class QLineEdit;

// The custom read sequence of one channel row, and for channel A the LED option. It works on
// copies of the two values; the opener stores them after OK.
class CRead_Switch_Dlg : public CChannel_Dialog {
    Q_OBJECT

public:
    CRead_Switch_Dlg(const PARAM_KV& record, int row, QWidget* parent = nullptr);

    // What OK leaves for the opener to store.
    const std::string& Sequence() const { return sequence_; }
    bool LedFlag() const { return led_flag_; }

public Q_SLOTS:
    void accept() override;

private:
    void Filter();

    bool channel_a_;
    bool led_flag_;
    std::string sequence_;
    bool filtering_ = false;  // set while the filter rewrites the box
    QLineEdit* box_ = nullptr;
    QCheckBox* led_ = nullptr;
};
