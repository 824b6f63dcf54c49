#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Text fields of the record are zero-terminated byte strings, zero-filled to their width. One
// read from a file or the interface may lack the terminator, so a read stops at width - 1.
template <std::size_t N>
std::string_view FieldText(const uint8_t (&field)[N]) {
    const auto* bytes = reinterpret_cast<const char*>(field);
    const std::size_t usable = N - 1;
    const auto* end = static_cast<const char*>(std::memchr(bytes, 0, usable));
    return std::string_view(bytes, end ? static_cast<std::size_t>(end - bytes) : usable);
}

// Stores at most width - 1 bytes and zero-fills the rest of the field.
template <std::size_t N>
void SetFieldText(uint8_t (&field)[N], std::string_view text) {
    const std::size_t count = std::min(text.size(), N - 1);
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), count);
}

template <std::size_t N>
void ClearField(uint8_t (&field)[N]) {
    std::memset(field, 0, N);
}

// Puts the terminator in the field's last byte, so that whoever reads the field up to its zero
// (the interface's firmware among them) stops inside it. The usable bytes stay as they are.
template <std::size_t N>
void TerminateField(uint8_t (&field)[N]) {
    field[N - 1] = 0;
}
