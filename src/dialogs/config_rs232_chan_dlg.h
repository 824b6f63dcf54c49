/*
 * Declares the RS-232 setup dialog for one channel. It is a CChannel_Dialog that holds a
 * CRs232_Setup_Rules object, whose copy of the record it edits, together with the controls that
 * show that copy. Its private steps build the controls, connect them, refresh them, handle OK and
 * move the focus to a box.
 */
#pragma once

#include "dialogs/dialog_widgets.h"

#include "dialogs/rs232_setup_rules.h"
#include "setup/param_kv.h"

class CPrompts;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The RS-232 setup of one channel. Every change goes at once into the dialog's copy of the
// record and the controls follow the copy; the opener takes the copy only after OK.
class CConfig_RS232_Chan_Dlg : public CChannel_Dialog {
    Q_OBJECT

public:
    CConfig_RS232_Chan_Dlg(const PARAM_KV& record, int slot, int row, int channel,
                           CPrompts& prompts, QWidget* parent = nullptr);

    // Returns a reference into rules_, so it stays valid only while the dialog object lives; read
    // it after the dialog ends with OK.
    const PARAM_KV& Copy() const { return rules_.Copy(); }

protected:
private:
    void BuildControls();
    void Connect();
    void Refresh();
    void OnOk();
    void FocusBox(QWidget* control);

    CRs232_Setup_Rules rules_;
    // Held by reference, so the CPrompts passed to the constructor must outlive the dialog.
    CPrompts& prompts_;

    QComboBox* baud_ = nullptr;
    QComboBox* comm_ = nullptr;
    QCheckBox* send_immediately_ = nullptr;
    QCheckBox* eop_character_ = nullptr;
    QComboBox* eop_char_ = nullptr;
    QCheckBox* gap_time_ = nullptr;
    QLineEdit* gap_box_ = nullptr;
    QLabel* gap_unit_ = nullptr;
    QButtonGroup* read_modes_ = nullptr;
    // The four read-mode radio buttons, each null until set; read_modes_ is the group for them.
    QRadioButton* read_mode_[4] = {};
    QLineEdit* read_cmd_ = nullptr;
    QLabel* wait_label_ = nullptr;
    QLineEdit* wait_box_ = nullptr;
    QLabel* wait_unit_ = nullptr;
    QRadioButton* dtr_high_ = nullptr;
    QRadioButton* dtr_low_ = nullptr;
    QCheckBox* match_ = nullptr;
    QLineEdit* match_box_ = nullptr;
    QRadioButton* process_ = nullptr;
    QRadioButton* discard_ = nullptr;
    QCheckBox* positions_ = nullptr;
    QLineEdit* first_box_ = nullptr;
    QLabel* to_label_ = nullptr;
    QLineEdit* last_box_ = nullptr;
    QCheckBox* find_numeric_ = nullptr;
    QCheckBox* decimal_ = nullptr;
    QLabel* decimal_note_ = nullptr;
    QPushButton* defaults_ = nullptr;
};
