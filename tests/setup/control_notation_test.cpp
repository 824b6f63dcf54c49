#include <gtest/gtest.h>

#include <string>

#include "setup/control_notation.h"

namespace {

using std::string_literals::operator""s;

struct DecodeCase {
    const char* name;
    std::string text;
    NulPolicy policy;
    std::string bytes;
};

// clang-format off
const DecodeCase kDecodeCases[] = {
    {"names ignore case",       "{cr}{Cr}{CR}",        NulPolicy::NulKept,    "\r\r\r"},
    {"tab xoff eof",            "{tab}{xoff}{EOF}",    NulPolicy::NulKept,    "\t\x13\x1a"},
    {"hex any case",            "{\\x1b}{\\x1B}{\\X1b}", NulPolicy::NulKept,  "\x1b\x1b\x1b"},
    {"hex 7f",                  "{\\x7F}",             NulPolicy::NulKept,    "\x7f"},
    {"bad hex digit",           "{\\xg1}",             NulPolicy::NulKept,    "{\\xg1}"},
    {"one hex digit",           "{\\x1}",              NulPolicy::NulKept,    "{\\x1}"},
    {"three hex digits",        "{\\x123}",            NulPolicy::NulKept,    "{\\x123}"},
    {"blank in name",           "{ CR}",               NulPolicy::NulKept,    "{ CR}"},
    {"empty braces",            "{}",                  NulPolicy::NulKept,    "{}"},
    {"no closing brace",        "{CR",                 NulPolicy::NulKept,    "{CR"},
    {"four-letter name",        "{BkSp}",              NulPolicy::NulKept,    "\b"},
    {"brace before escape",     "{{Esc}",              NulPolicy::NulKept,    "{\x1b"},
    {"brace after escape",      "{Esc}}",              NulPolicy::NulKept,    "\x1b}"},
    {"hex 00 kept literal",     "{\\x00}",             NulPolicy::NulKept,    "{\\x00}"},
    {"NUL kept",                "A{NUL}B",             NulPolicy::NulKept,    "A\0B"s},
    {"NUL dropped",             "A{NUL}B",             NulPolicy::NulDropped, "AB"},
    {"hex 00 dropped",          "A{\\x00}B",           NulPolicy::NulDropped, "AB"},
    {"high chars copied",       "\xc8\xe9",            NulPolicy::NulKept,    "\xc8\xe9"},
    {"empty",                   "",                    NulPolicy::NulDropped, ""},
};
// clang-format on

TEST(DecodeControlText, Cases) {
    for (const DecodeCase& c : kDecodeCases) {
        const std::string bytes = DecodeControlText(c.text, c.policy);
        EXPECT_EQ(bytes, c.bytes) << c.name;
        EXPECT_LE(bytes.size(), c.text.size()) << c.name;
    }
}

TEST(EncodeControlText, NamesPrintablesAndHex) {
    EXPECT_EQ(EncodeControlText("\x1bP"), "{Esc}P");
    EXPECT_EQ(EncodeControlText("\x7f\xc8\xff"), "{\\x7f}{\\xc8}{\\xff}");
    EXPECT_EQ(EncodeControlText("a{b}"), "a{b}");
    EXPECT_EQ(EncodeControlText("\0\b"s), "{NUL}{BkSp}");
    EXPECT_EQ(EncodeControlText(""), "");
    EXPECT_STREQ(ControlCharName(19), "XOFF");
    EXPECT_STREQ(ControlCharName(26), "EOF");
}

TEST(ControlNotation, RoundTripsAndCanonicalForms) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        if (b != '{')
            all += static_cast<char>(b);
    }
    EXPECT_EQ(DecodeControlText(EncodeControlText(all), NulPolicy::NulKept), all);
    EXPECT_EQ(DecodeControlText(EncodeControlText(all), NulPolicy::NulDropped), all.substr(1));
    for (const char* form : {"{esc}", "{ESC}", "{\\x1B}"}) {
        EXPECT_EQ(EncodeControlText(DecodeControlText(form, NulPolicy::NulKept)), "{Esc}") << form;
    }
    EXPECT_EQ(EncodeControlText(DecodeControlText("{\\x41}", NulPolicy::NulKept)), "A");
    // A stored "{" then "CR}" shows as "{CR}" and reads back as one carriage return.
    EXPECT_EQ(DecodeControlText(EncodeControlText("{CR}"), NulPolicy::NulKept), "\r");
}

}  // namespace
