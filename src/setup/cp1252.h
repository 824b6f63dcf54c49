#pragma once

#include <string>
#include <string_view>

// The record's text fields are single bytes in the Windows ANSI code page (cp1252), whatever
// the locale. These convert them to and from UTF-8 display text with that fixed table, so a
// label keeps its length and its byte values. The five bytes the code page leaves undefined
// map to the control characters of the same value, so every byte survives a round trip.
std::string Cp1252ToUtf8(std::string_view bytes);
// Characters the code page cannot hold become '?'.
std::string Utf8ToCp1252(std::string_view text);
