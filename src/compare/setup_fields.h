#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "setup/param_kv.h"

// Every byte of the record, field by field, as the user meets it: the name the form, the grid
// or a channel dialog gives it, and its value as they show it. Fields that nothing shows (the
// reserved blocks) have no name and are known by their bytes alone.

enum class FieldPlace {
    kSetup,  // one value for the whole setup
    kRow,    // one per channel row 1-9, element row - 1
    kSlot,   // one per RS-232 slot 0-2
};

// The value as shown; nullopt when the stored value is one the program does not know (a code
// beyond its table), which only its bytes describe.
using FieldValueFn = std::optional<std::string> (*)(const PARAM_KV& record, int element);
// The name of a field whose home depends on the record (the read switch's text is a custom
// read sequence or a host command); nullptr when this record shows it nowhere.
using FieldNameFn = const char* (*)(const PARAM_KV& record, int element);

struct SetupField {
    const char* name;     // nullptr: named by `name_of`, else no visible home
    FieldNameFn name_of;  // nullptr unless the name depends on the record
    FieldPlace place;
    std::size_t offset;  // of element 0
    std::size_t size;    // bytes of one element
    std::size_t stride;  // from one element to the next
    int column;          // the grid column that shows it, or -1
    FieldValueFn value;  // nullptr for fields without a visible home
};

// In the order a comparison lists them: the model, the host link and the starting channel;
// each row's fields in the grid's column order, then its dialogs'; each RS-232 slot's fields
// in its dialog's order; then the flags and the reserved blocks.
std::span<const SetupField> LeadingFields();
std::span<const SetupField> RowFields();
std::span<const SetupField> SlotFields();
std::span<const SetupField> TrailingFields();

// How many elements a field has: 1, kRowCount or kSlotCount.
int ElementCount(const SetupField& field);
std::size_t ElementOffset(const SetupField& field, int element);
// The field's name in this record; nullptr when the record shows the element nowhere.
const char* NameOf(const SetupField& field, const PARAM_KV& record, int element);
// The element's value as shown; nullopt for a value the program does not know or a field
// without a visible home.
std::optional<std::string> ValueOf(const SetupField& field, const PARAM_KV& record, int element);

// Bytes in hex, two digits each, separated by blanks: "00 1f".
std::string HexBytes(const uint8_t* bytes, std::size_t count);
