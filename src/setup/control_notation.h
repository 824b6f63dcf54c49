#pragma once

#include <string>
#include <string_view>

// The brace notation for byte strings that may hold control characters: printable ASCII stands
// for itself, codes 0-31 are named ("{CR}", "{Esc}"), and any byte may be written "{\xhh}".
// Texts here are the record's own bytes (cp1252), not UTF-8.

enum class NulPolicy {
    NulKept,     // read command and match string: "{NUL}" is a 0 byte, "{\x00}" stays literal
    NulDropped,  // host command: every 0 byte is removed from the result
};

// The name of a control code 0-31.
const char* ControlCharName(int code);
std::string EncodeControlText(std::string_view bytes);
// Never fails: text that is not a valid escape stays literal. Never longer than the text.
std::string DecodeControlText(std::string_view text, NulPolicy policy);
