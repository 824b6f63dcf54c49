/*
 * Implements the rules behind the Custom Output Order dialog. Every method acts on copy_ at index
 * row_ - 1, so row is 1-based. Open() reads the row into an OutputOrderState and adds a temporary
 * ID kind and label. It records in had_id_ and had_label_ whether the row already had them, and
 * Ok() uses those flags to remove the placeholders when no output field uses them. The setters
 * store codes straight into the copy, and Sample() reruns the consistency rules before reading the
 * grid's sample cell.
 */
#include "dialogs/output_order_rules.h"

#include <cstdio>

#include "grid/grid_cells.h"
#include "grid/grid_layout.h"
#include "setup/code_tables.h"
#include "setup/param_ops.h"
#include "setup/text_field.h"

namespace {

// "2 Digit number (05)": the number in two places, a leading blank shown as 0.
std::string NumberRadioText(int channel) {
    char number[16];
    // Example: channel 5 formats as "( 5)" and the blank becomes 0, giving "(05)"; channel 12
    // stays "(12)".
    std::snprintf(number, sizeof number, "(%2d)", channel);
    if (number[1] == ' ') {
        number[1] = '0';
    }
    return std::string("2 Digit number ") + number;
}

}  // namespace

COutput_Order_Rules::COutput_Order_Rules(const PARAM_KV& record, int row, int model)
    : copy_(record), row_(row), model_(model) {}

int COutput_Order_Rules::ChannelNumber() const {
    return ::ChannelNumber(copy_, row_, model_);
}

OutputOrderState COutput_Order_Rules::Open() {
    const int i = row_ - 1;
    OutputOrderState st;
    st.left_justify = copy_.meas_format[i] == kFormatLeft;
    st.right_justify = copy_.meas_format[i] == kFormatRight;

    const int channel = ChannelNumber();
    st.number_text = NumberRadioText(channel);
    const bool letters = LettersOffered(copy_);
    if (letters) {
        // The letter is 'A' plus the channel number minus 1, so channel 5 shows "(E)".
        st.letter_text =
            std::string("Uppercase letter (") + static_cast<char>('A' + channel - 1) + ")";
    } else {
        st.letter_text = "Uppercase letter";
    }

    had_id_ = copy_.chan_id_kind[i] != kChanIdNone;
    if (!had_id_) {
        copy_.chan_id_kind[i] = kChanIdNumber;
    }
    const bool letter = copy_.chan_id_kind[i] == kChanIdLetter;
    // The letter button is checked only for the letter kind and enabled only when letters are
    // offered. The number button is always enabled and is checked otherwise.
    st.letter = {letter, letters};
    st.number = {!letter, true};

    had_label_ = !FieldText(copy_.chan_label[i]).empty();
    if (!had_label_) {
        SetFieldText(copy_.chan_label[i], kLabelPlaceholder);
    }
    st.label = std::string(FieldText(copy_.chan_label[i]));

    for (int f = 0; f < kOutputFieldCount; ++f) {
        // A code that is not in the list gives index -1.
        st.field_index[f] = IndexOfCode(kOutputFieldEntries, copy_.custom_fields[i][f]);
    }
    st.separator_index = IndexOfCode(kSeparatorEntries, copy_.custom_separator[i]);
    return st;
}

void COutput_Order_Rules::SetFieldIndex(int field, int index) {
    // A field index outside 0 to 2 stores nothing.
    if (field >= 0 && field < kOutputFieldCount) {
        StoreCodeOfIndex(kOutputFieldEntries, index, copy_.custom_fields[row_ - 1][field]);
    }
}
void COutput_Order_Rules::SetSeparatorIndex(int index) {
    StoreCodeOfIndex(kSeparatorEntries, index, copy_.custom_separator[row_ - 1]);
}
void COutput_Order_Rules::SetMeasFormat(int format) {
    copy_.meas_format[row_ - 1] = static_cast<uint8_t>(format);
}
void COutput_Order_Rules::SetIdKind(int kind) {
    copy_.chan_id_kind[row_ - 1] = static_cast<uint8_t>(kind);
}
void COutput_Order_Rules::TakeLabel(std::string_view bytes) {
    // A label longer than 10 bytes keeps only its first 10.
    SetFieldText(copy_.chan_label[row_ - 1], bytes.substr(0, kLabelBoxLimit));
}

std::string COutput_Order_Rules::Sample() {
    ApplyConsistencyRules(copy_, row_, model_);
    return RowCells(copy_, row_, model_).text[kColSample];
}

const char* COutput_Order_Rules::Ok() {
    const int i = row_ - 1;
    bool measure = false;
    bool id = false;
    bool label = false;
    for (int f = 0; f < kOutputFieldCount; ++f) {
        measure = measure || copy_.custom_fields[i][f] == kFieldMeas;
        id = id || copy_.custom_fields[i][f] == kFieldChanId;
        label = label || copy_.custom_fields[i][f] == kFieldLabel;
    }
    // When no field holds the measurement, the message is returned with the placeholders still in
    // place, and the dialog stays open.
    if (!measure) {
        return kNoMeasurementMessage;
    }
    // An ID the row had before opening stays even when no field uses it; only the added
    // placeholder is dropped.
    if (!had_id_ && !id) {
        copy_.chan_id_kind[i] = kChanIdNone;
    }
    if (!had_label_ && !label) {
        ClearField(copy_.chan_label[i]);
    }
    return nullptr;
}
