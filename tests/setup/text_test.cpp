#include <gtest/gtest.h>

#include <cstring>

#include "setup/cp1252.h"
#include "setup/param_kv.h"
#include "setup/text_field.h"

namespace {

TEST(TextField, StopsAtTheUsableWidthWithoutATerminator) {
    PARAM_KV record;
    std::memset(&record, 'x', sizeof record);
    EXPECT_EQ(FieldText(record.chan_label[8]), std::string(10, 'x'));
    EXPECT_EQ(FieldText(record.read_switch_text[8]), std::string(40, 'x'));
    SetFieldText(record.chan_label[0], "abc");
    EXPECT_EQ(FieldText(record.chan_label[0]), "abc");
    EXPECT_EQ(record.chan_label[0][10], 0);
    SetFieldText(record.rs232_read_cmd[0], "0123456789ABCDEF");
    EXPECT_EQ(FieldText(record.rs232_read_cmd[0]), "0123456789");
}

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
    EXPECT_EQ(Cp1252ToUtf8("\xE9"), "\xC3\xA9");      // e acute
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC\xC3\xA9"), "\x80\xE9");
    EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");  // not in the code page
    EXPECT_EQ(Utf8ToCp1252("\xFF"), "?");          // malformed
}

}  // namespace
