#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "setup/param_kv.h"

// The rules of the Custom Read Sequence dialog: "A"-"Z" read a channel, "p" waits for the next
// read switch press, "w" waits half a second; two pauses never follow each other.

inline constexpr std::size_t kReadSequenceLimit = 40;

struct ReadSequenceFilter {
    std::string text;        // what the box holds from now on
    int caret = 0;           // the caret, at the former selection start within the new text
    bool has_pause = false;  // enables the LED check box
};

// Removes every character outside the alphabet and every doubled pause, reading at most 40
// characters.
ReadSequenceFilter FilterReadSequence(std::string_view text, int selection_start);

// "Custom Read Sequence for Channel C": the letter of the row's channel while letters are
// offered, else its number.
std::string ReadSequenceTitle(const PARAM_KV& record, int row);

// What OK writes back: the LED flag (row 1 only, cleared without a pause in the sequence) and
// the sequence, zero-filled to the field's 41 bytes.
void StoreReadSequence(PARAM_KV& record, int row, std::string_view sequence, bool led_flag);
