#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "setup/code_tables.h"
#include "setup/param_ops.h"

namespace {

const uint8_t* Bytes(const PARAM_KV& record) {
    return reinterpret_cast<const uint8_t*>(&record);
}

bool AllZero(const PARAM_KV& record, int first, int last) {
    for (int i = first; i <= last; ++i) {
        if (Bytes(record)[i] != 0) {
            return false;
        }
    }
    return true;
}

PARAM_KV Defaults(int model) {
    PARAM_KV record;
    std::memset(&record, 0xAB, sizeof record);
    ResetToDefaults(record, model);
    return record;
}

TEST(ResetToDefaults, LaysOutTheDefaultRecordByteForByte) {
    const PARAM_KV record = Defaults(kModelKv4);
    const uint8_t* b = Bytes(record);
    EXPECT_EQ(b[0], 100);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 5);
    EXPECT_EQ(b[3], 0);
    EXPECT_EQ(b[166], 1);
    EXPECT_EQ(b[167], 0);
    for (int row = 0; row < 9; ++row) {
        EXPECT_EQ(b[168 + row], row == 8 ? 4 : 0) << "gage_type of row " << row + 1;
        EXPECT_EQ(b[177 + row], 1);
        EXPECT_EQ(b[294 + row], 1);
        EXPECT_EQ(b[312 + row * 21], 1);
    }
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(b[25 + 2 * slot], 1);  // first position, little-endian
        EXPECT_EQ(b[26 + 2 * slot], 0);
        EXPECT_EQ(b[31 + 2 * slot], 50);
        EXPECT_EQ(b[32 + 2 * slot], 0);
        EXPECT_EQ(b[22 + slot], 24);
        EXPECT_EQ(b[109 + slot], 50);
    }
    EXPECT_TRUE(AllZero(record, 16, 18));
    EXPECT_TRUE(AllZero(record, 112, 165));
    EXPECT_TRUE(AllZero(record, 879, 887));
    EXPECT_TRUE(AllZero(record, 898, 1023));
    EXPECT_EQ(Defaults(kModelKv8).model_code, 1);
}

TEST(SetSlotDefaults, LeavesTheReservedByteAlone) {
    PARAM_KV record = Defaults(kModelKv8);
    record.rs232_reserved[1] = 0x5A;
    record.rs232_baud_code[1] = 9;
    record.rs232_read_cmd[1][3] = 'x';
    SetSlotDefaults(record, 1);
    EXPECT_EQ(record.rs232_reserved[1], 0x5A);
    EXPECT_EQ(record.rs232_baud_code[1], 5);
    EXPECT_EQ(record.rs232_read_cmd[1][3], 0);
}

TEST(NormalizeParams, SerialRowsThatAreNotLeftOrRightNeedANumericField) {
    PARAM_KV kv4 = Defaults(kModelKv4);
    for (int slot = 0; slot < 3; ++slot) {
        kv4.rs232_parse_flags[slot] = 0;
    }
    kv4.meas_format[8] = kFormatMux10;
    kv4.meas_format[4] = kFormatMig;
    kv4.meas_format[5] = 9;  // beyond the table counts as not Left or Right
    PARAM_KV kv8 = kv4;

    NormalizeParams(kv4, kModelKv4);
    EXPECT_EQ(kv4.rs232_parse_flags[0], 24);
    EXPECT_EQ(kv4.rs232_parse_flags[1], 0) << "rows 5 and 6 are unused on the Kv4";
    EXPECT_EQ(kv4.rs232_parse_flags[2], 0);

    NormalizeParams(kv8, kModelKv8);
    EXPECT_EQ(kv8.rs232_parse_flags[1], 24);
    EXPECT_EQ(kv8.rs232_parse_flags[2], 24);
}

TEST(NormalizeParams, TerminatesEveryTextFieldAndLeavesTheOtherBytes) {
    // Every byte 'A': no text field is terminated, every reserved byte is set.
    PARAM_KV full;
    std::memset(&full, 'A', sizeof full);
    struct Field {
        const char* name;
        std::size_t offset, width, count;
    };
    // clang-format off
    const Field text_fields[] = {
        {"rs232_read_cmd",   offsetof(PARAM_KV, rs232_read_cmd),   kShortTextSize,      kSlotCount},
        {"rs232_match_text", offsetof(PARAM_KV, rs232_match_text), kShortTextSize,      kSlotCount},
        {"chan_label",       offsetof(PARAM_KV, chan_label),       kShortTextSize,      kRowCount},
        {"read_switch_text", offsetof(PARAM_KV, read_switch_text), kReadSwitchTextSize, kRowCount},
    };
    // clang-format on
    for (const int model : {kModelKv4, kModelKv8}) {
        SCOPED_TRACE(model);
        PARAM_KV record = full;
        NormalizeParams(record, model);
        std::vector<bool> terminator(sizeof record, false);
        for (const Field& f : text_fields) {
            for (std::size_t i = 0; i < f.count; ++i) {
                const std::size_t last = f.offset + (i + 1) * f.width - 1;
                terminator[last] = true;
                EXPECT_EQ(Bytes(record)[last], 0) << f.name << " " << i;
            }
        }
        const std::size_t flags = offsetof(PARAM_KV, rs232_parse_flags);
        for (std::size_t i = 0; i < sizeof record; ++i) {
            if (!terminator[i] && (i < flags || i >= flags + kSlotCount)) {
                ASSERT_EQ(Bytes(record)[i], 'A') << "byte " << i << " changed";
            }
        }
    }
}

TEST(CodeTables, PortSettingsAndTextsAnswerBeyondTheTables) {
    struct Case {
        int baud_code, comm_code;
        PortSettings expected;
    };
    // clang-format off
    const Case cases[] = {
        {10, 4, {-1, 115200, 'O', 7, 2}},
        {11, 9, {-1, 9600,   'N', 8, 1}},
        {7,  1, {-1, 19200,  'E', 7, 1}},
        {-1, 5, {-1, 9600,   'N', 8, 1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(CodesToPortSettings(c.baud_code, c.comm_code), c.expected)
            << c.baud_code << "/" << c.comm_code;
    }
    EXPECT_STREQ(BaudText(14400), "14.4K");
    EXPECT_STREQ(BaudText(6), "14.4K");
    EXPECT_STREQ(BaudText(11), "???");
    EXPECT_STREQ(BaudText(115200), "115.2K");
    EXPECT_STREQ(CommText(4), "O-7-2");
    EXPECT_STREQ(CommText(5), "???");
    EXPECT_STREQ(kCommTable[5].text, "N-7-1");
    EXPECT_STREQ(GageTypeText(8), "???");
    EXPECT_STREQ(OutputOrderText(5), "");
}

TEST(OutsideValues, AnswerWithoutIndexingBeyondATableOrChangingTheRecord) {
    // Values a file or the interface may hold: nothing in range.
    PARAM_KV record = Defaults(kModelKv8);
    record.model_code = 7;
    record.start_channel = 0;
    record.meas_format[2] = 200;
    record.output_order[2] = kOrderNone;
    record.chan_id_kind[2] = 255;
    PARAM_KV expected = record;
    expected.output_order[2] = kOrderMeas;  // an unknown format is not a fixed one
    ApplyConsistencyRules(record, 3, ModelOfRecord(record));
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);

    EXPECT_EQ(ModelOfRecord(record), kModelKv4);
    record.model_code = 1;
    EXPECT_EQ(ModelOfRecord(record), kModelKv8);
    for (const int code : {-1, 255}) {
        for (const char* text :
             {GageTypeText(code), MeasFormatText(code), OutputOrderText(code), ReadSwitchText(code),
              EopCodeText(code), BaudText(code), CommText(code)}) {
            EXPECT_STREQ(text, "???") << code;
        }
        EXPECT_FALSE(HostBaudAllowed(code));
        EXPECT_FALSE(HostCommAllowed(code));
    }
    EXPECT_TRUE(HostBaudAllowed(7));
    EXPECT_FALSE(HostBaudAllowed(6));
    EXPECT_TRUE(HostCommAllowed(1));
    EXPECT_FALSE(HostCommAllowed(5));

    // Start channels 0 and above 91 give numbers but never a letter outside A-Z.
    EXPECT_EQ(ChannelNumber(record, 1, kModelKv8), 0);
    EXPECT_EQ(ChannelLetter(record, 1, kModelKv8), 0);
    record.start_channel = 255;
    EXPECT_EQ(ChannelNumber(record, 9, kModelKv8), 263);
    EXPECT_EQ(ChannelLetter(record, 9, kModelKv8), 0);
}

TEST(Presets, SetTheSlotAndTheRow) {
    PARAM_KV record = Defaults(kModelKv8);
    ApplyOptoPreset(record, 1);
    EXPECT_EQ(record.rs232_baud_code[1], 4);
    EXPECT_EQ(record.rs232_comm_code[1], 2);
    EXPECT_EQ(record.rs232_gap_time[1], 100);
    EXPECT_EQ(record.rs232_read_mode[1], 2);

    record.meas_format[8] = kFormatRight;
    ApplyChainPreset(record, 9);
    EXPECT_EQ(record.rs232_parse_flags[0], 0);
    EXPECT_EQ(record.meas_format[8], kFormatLeft);
    EXPECT_EQ(record.eop_code[8], 0);
}

TEST(Channels, NumbersLettersAndSlots) {
    PARAM_KV record = Defaults(kModelKv8);
    record.start_channel = 18;
    EXPECT_EQ(ChannelNumber(record, 9, kModelKv8), 26);
    EXPECT_EQ(ChannelLetter(record, 9, kModelKv8), 'Z');
    EXPECT_EQ(ChannelNumber(record, 9, kModelKv4), 22);
    record.start_channel = 19;
    EXPECT_EQ(ChannelLetter(record, 1, kModelKv8), 0);
    EXPECT_EQ(SlotOfRow(9), 0);
    EXPECT_EQ(SlotOfRow(5), 1);
    EXPECT_EQ(SlotOfRow(6), 2);
    EXPECT_EQ(SlotOfRow(1), -1);
}

TEST(ConsistencyRules, FixedFormatsLettersAndMig) {
    PARAM_KV record = Defaults(kModelKv8);
    // A stored MIG on channel 9, as it may come from a file.
    record.meas_format[8] = kFormatMig;
    record.chan_id_kind[8] = kChanIdLetter;
    record.chan_label[8][0] = 'X';
    record.output_order[8] = kOrderIdMeas;
    ApplyConsistencyRules(record, 9, kModelKv8);
    EXPECT_EQ(record.meas_format[8], kFormatRight);
    EXPECT_EQ(record.output_order[8], kOrderMeas);
    EXPECT_EQ(record.chan_id_kind[8], kChanIdNone);
    EXPECT_EQ(record.chan_label[8][0], 0);

    record.output_order[1] = kOrderNone;
    record.chan_id_kind[1] = kChanIdLetter;
    record.start_channel = 19;
    ApplyConsistencyRules(record, 2, kModelKv8);
    EXPECT_EQ(record.output_order[1], kOrderMeas);
    EXPECT_EQ(record.chan_id_kind[1], kChanIdNumber);
}

}  // namespace
