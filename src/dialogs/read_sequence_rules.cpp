/*
 * Cleans up what the user types as a custom read sequence, builds the dialog's title from the
 * row's channel, and writes the OK result into the record. The filter cuts the text to 40
 * characters before filtering, so the caret is clamped against the shorter filtered text.
 */
#include "dialogs/read_sequence_rules.h"

#include <algorithm>

#include "setup/code_tables.h"
#include "setup/text_field.h"

ReadSequenceFilter FilterReadSequence(std::string_view text, int selection_start) {
    text = text.substr(0, std::min(text.size(), kReadSequenceLimit));
    ReadSequenceFilter result;
    char last_kept = 0;
    for (const char c : text) {
        const bool channel = c >= 'A' && c <= 'Z';
        if (!channel && c != 'p' && c != 'w') {
            continue;
        }
        if (c == 'p') {
            // last_kept is not moved by a wait that follows a pause, so "pwp" becomes "pw": the
            // second pause still counts as doubled.
            if (last_kept == 'p') {
                continue;
            }
            result.has_pause = true;
        }
        result.text += c;
        // A wait after a pause still counts as part of that pause.
        if (!(c == 'w' && last_kept == 'p')) {
            last_kept = c;
        }
    }
    // The former selection start may lie past the end of the shorter text: a start of 7 in text
    // filtered down to 4 characters puts the caret at 4.
    result.caret = std::clamp(selection_start, 0, static_cast<int>(result.text.size()));
    return result;
}

std::string ReadSequenceTitle(const PARAM_KV& record, int row) {
    // With start_channel 3, row 2 is channel 4, which shows as "D" while letters are offered, else
    // as "4".
    const int channel = record.start_channel + row - 1;
    std::string name;
    if (record.start_channel <= kMaxLetterStartChannel) {
        name = std::string(1, static_cast<char>('A' + channel - 1));
    } else {
        name = std::to_string(channel);
    }
    return "Custom Read Sequence for Channel " + name;
}

void StoreReadSequence(PARAM_KV& record, int row, std::string_view sequence, bool led_flag) {
    // Only row 1 owns the LED flag, so other rows never touch it.
    if (row == 1) {
        record.read_led_flag = led_flag ? 1 : 0;
    }
    SetFieldText(record.read_switch_text[row - 1],
                 sequence.substr(0, std::min(sequence.size(), kReadSequenceLimit)));
}
