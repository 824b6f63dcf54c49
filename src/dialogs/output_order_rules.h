#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dialogs/dialog_rules_common.h"
#include "setup/param_kv.h"

// The rules of the Custom Output Order dialog of one channel row. They work on a private copy of
// the whole record; the opener writes the copy back only when the dialog ends with OK.

inline constexpr CodedEntry kOutputFieldEntries[] = {
    {"Measure Format", 1}, {"Channel ID", 2}, {"Channel Label", 3}, {"Do not used this field", 0}};
inline constexpr CodedEntry kSeparatorEntries[] = {{"Comma", 0}, {"Space", 2}, {"Tab", 1}};
inline constexpr int kOutputFieldCount = 3;
inline constexpr std::size_t kLabelBoxLimit = 10;
inline constexpr const char* kLabelPlaceholder = "Label";
inline constexpr const char* kNoMeasurementMessage =
    "You must specify a measurement for one of the output fields.          ";

struct OutputOrderState {
    int field_index[kOutputFieldCount] = {-1, -1, -1};
    int separator_index = -1;
    bool left_justify = false;
    bool right_justify = false;
    std::string number_text;  // "2 Digit number (05)"
    ButtonState number;
    std::string letter_text;  // "Uppercase letter (E)", or "Uppercase letter" when disabled
    ButtonState letter;
    std::string label;  // record bytes
};

class COutput_Order_Rules {
public:
    COutput_Order_Rules(const PARAM_KV& record, int row, int model);

    const PARAM_KV& Copy() const { return copy_; }
    PARAM_KV& Copy() { return copy_; }
    int Row() const { return row_; }
    int ChannelNumber() const;

    // The opening steps: a channel without ID is given the number kind, an empty label the
    // "Label" placeholder, so the sample shows them; OK drops them again when no field uses them.
    OutputOrderState Open();

    void SetFieldIndex(int field, int index);
    void SetSeparatorIndex(int index);
    void SetMeasFormat(int format);  // 0 left, 1 right
    void SetIdKind(int kind);        // 1 number, 2 letter
    void TakeLabel(std::string_view bytes);

    // The row brought in line as the grid shows it, and the sample in quotes (UTF-8).
    std::string Sample();

    // Null when the dialog may end with OK; the placeholders have then been dropped if unused.
    const char* Ok();

private:
    PARAM_KV copy_;
    int row_;
    int model_;
    bool had_id_ = false;
    bool had_label_ = false;
};
