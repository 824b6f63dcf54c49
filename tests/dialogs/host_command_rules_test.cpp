/*
 * Checks how text typed into the host-command box becomes bytes, how those bytes are shown again,
 * and how they are stored in the first read-switch text of a record. Each table case passes the
 * typed string through HostCommandBytes and then EncodeControlText, so one row checks decoding and
 * the canonical display together. The record tests start from a Kv8 default record made by
 * ResetToDefaults before filling the field.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/host_command_rules.h"
#include "setup/control_notation.h"
#include "setup/param_ops.h"
#include "setup/text_field.h"

namespace {

struct HostCase {
    const char* name;
    std::string typed;
    std::string bytes;
    std::string shown;
};

// clang-format off
const HostCase kHostCases[] = {
    {"names any case",        "{esc}P{cr}",            "\x1bP\r",              "{Esc}P{CR}"},
    {"NUL dropped",           "{NUL}A",                "A",                    "A"},
    {"hex NUL dropped",       "A{\\x00}B",             "AB",                   "AB"},
    {"hex to name",           "{\\x0d}",               "\r",                   "{CR}"},
    {"forty plain",           std::string(40, 'x'),    std::string(40, 'x'),   std::string(40, 'x')},
    {"empty",                 "",                      "",                     ""},
    {"invalid escape literal", "{\\xg1}",              "{\\xg1}",              "{\\xg1}"},
};
// clang-format on

TEST(HostCommandRules, DecodeAndCanonicalText) {
    for (const HostCase& c : kHostCases) {
        const std::string bytes = HostCommandBytes(c.typed);
        EXPECT_EQ(bytes, c.bytes) << c.name;
        // Encoding the decoded bytes, not the typed text, is what gives the canonical form:
        // "{\x0d}" decodes to "\r", which shows as "{CR}".
        EXPECT_EQ(EncodeControlText(bytes), c.shown) << c.name;
    }
}

// Forty high bytes show as 240 characters; reading the box back keeps all forty.
TEST(HostCommandRules, LongCanonicalTextReadsBackWhole) {
    PARAM_KV record;
    ResetToDefaults(record, kModelKv8);
    SetFieldText(record.read_switch_text[0], std::string(40, '\xe9'));
    const std::string shown = HostCommandText(record);
    EXPECT_EQ(shown.size(), 240u);
    // Decoding the 240 shown characters must not stop at the forty-character typing limit; all
    // forty bytes come back.
    EXPECT_EQ(HostCommandBytes(shown), std::string(40, '\xe9'));
}

TEST(HostCommandRules, StoreZeroFillsRowOne) {
    PARAM_KV record;
    ResetToDefaults(record, kModelKv8);
    SetFieldText(record.read_switch_text[0], std::string(40, 'Z'));
    // The memcmp covers the whole field, so it proves the bytes after the two stored ones are zero
    // rather than the 'Z's written before.
    StoreHostCommand(record, "\x1bP");
    uint8_t expected[kReadSwitchTextSize] = {0x1b, 'P'};
    EXPECT_EQ(std::memcmp(record.read_switch_text[0], expected, sizeof expected), 0);
    StoreHostCommand(record, "");
    const uint8_t zeros[kReadSwitchTextSize] = {};
    EXPECT_EQ(std::memcmp(record.read_switch_text[0], zeros, sizeof zeros), 0);
}

}  // namespace
