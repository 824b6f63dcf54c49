/*
 * Implements the typed-length check and the lenient number reader that the channel dialogs share.
 */
#include "dialogs/dialog_rules_common.h"

#include <climits>

bool TypedTextFits(std::size_t old_length, std::size_t new_length, std::size_t limit) {
    // Example with limit 10: shortening a shown 12-character text to 11 passes, but lengthening it
    // to 13 fails.
    return new_length <= limit || new_length <= old_length;
}

int ReadBoxNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The bound is checked after every digit, so the long long never overflows. "9999999999"
        // passes INT_MAX at its tenth digit and reads INT_MAX, or INT_MIN with a leading '-'.
        if (value > INT_MAX) {
            return negative ? INT_MIN : INT_MAX;
        }
    }
    return static_cast<int>(negative ? -value : value);
}
