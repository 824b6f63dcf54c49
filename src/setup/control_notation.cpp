#include "setup/control_notation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

constexpr int kControlCount = 32;
constexpr const char* kControlNames[kControlCount] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BkSp", "Tab", "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "XON", "DC2", "XOFF", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "EOF", "Esc", "FS",  "GS",  "RS",   "US",
};
constexpr std::size_t kHexEscapeLength = 4;  // the characters between the braces of "{\xhh}"

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

std::optional<char> HexEscape(std::string_view inner, NulPolicy policy) {
    if (inner.size() != kHexEscapeLength || inner[0] != '\\' || AsciiLower(inner[1]) != 'x') {
        return std::nullopt;
    }
    const int high = HexValue(inner[2]);
    const int low = HexValue(inner[3]);
    if (high < 0 || low < 0 || (policy == NulPolicy::NulKept && high == 0 && low == 0)) {
        return std::nullopt;
    }
    return static_cast<char>(high * 16 + low);
}

std::optional<char> NamedControl(std::string_view inner) {
    for (int code = 0; code < kControlCount; ++code) {
        if (EqualIgnoringAsciiCase(inner, kControlNames[code])) {
            return static_cast<char>(code);
        }
    }
    return std::nullopt;
}

}  // namespace

const char* ControlCharName(int code) {
    return code >= 0 && code < kControlCount ? kControlNames[code] : "";
}

std::string EncodeControlText(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < kControlCount) {
            text += '{';
            text += kControlNames[byte];
            text += '}';
        } else if (byte <= 126) {
            text += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "{\\x%2x}", byte);
            text += escape;
        }
    }
    return text;
}

std::string DecodeControlText(std::string_view text, NulPolicy policy) {
    std::string bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view inner = text.substr(i + 1, close - i - 1);
                std::optional<char> byte = HexEscape(inner, policy);
                if (!byte) {
                    byte = NamedControl(inner);
                }
                if (byte) {
                    bytes += *byte;
                    i = close + 1;
                    continue;
                }
            }
        }
        bytes += text[i++];
    }
    if (policy == NulPolicy::NulDropped) {
        std::erase(bytes, '\0');
    }
    return bytes;
}
