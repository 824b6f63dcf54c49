#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Rules shared by the channel dialogs.

// A list entry: its text and the code it carries.
struct CodedEntry {
    const char* text;
    int code;
};

// The first entry that carries `code`, or -1 when none does (the list then has no selection).
template <std::size_t N>
int IndexOfCode(const CodedEntry (&entries)[N], int code) {
    for (std::size_t i = 0; i < N; ++i) {
        if (entries[i].code == code) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Stores the code of entry `index`; an index outside the list stores nothing.
template <std::size_t N>
void StoreCodeOfIndex(const CodedEntry (&entries)[N], int index, uint8_t& field) {
    if (index >= 0 && index < static_cast<int>(N)) {
        field = static_cast<uint8_t>(entries[index].code);
    }
}

// The checked and enabled state of a check box or radio button.
struct ButtonState {
    bool checked = false;
    bool enabled = true;
};

// A box's limit holds only for what the user types: the program may show a longer canonical
// text, which typing may shorten but never lengthen while it is above the limit.
bool TypedTextFits(std::size_t old_length, std::size_t new_length, std::size_t limit);

// A box's text read as a signed whole number, as a dialog reads a number: an empty or
// non-numeric text reads 0, a value too large for an int is held at the int's bounds.
int ReadBoxNumber(std::string_view text);
