#pragma once

#include <functional>
#include "dialogs/dialog_widgets.h"

#include "dialogs/output_order_rules.h"
#include "setup/param_kv.h"

class CPrompts;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The custom output order of one channel row, with a live sample. The main grid's row shows
// the values being edited through `show_row`, which gets the dialog's copy after every change.
class COutput_Order_Dlg : public CChannel_Dialog {
    Q_OBJECT

public:
    using ShowRow = std::function<void(PARAM_KV& copy)>;
    COutput_Order_Dlg(const PARAM_KV& record, int row, int model, CPrompts& prompts,
                      ShowRow show_row, QWidget* parent = nullptr);

    const PARAM_KV& Copy() const { return rules_.Copy(); }

private:
    void BuildControls();
    void Connect();
    void ShowOpeningState(const OutputOrderState& st);
    void ProduceSample();
    void OnOk();

    COutput_Order_Rules rules_;
    CPrompts& prompts_;
    ShowRow show_row_;

    QComboBox* fields_[kOutputFieldCount] = {};
    QComboBox* separator_ = nullptr;
    QRadioButton* left_ = nullptr;
    QRadioButton* right_ = nullptr;
    QRadioButton* number_ = nullptr;
    QRadioButton* letter_ = nullptr;
    QLineEdit* label_ = nullptr;
    QLineEdit* sample_ = nullptr;
};
