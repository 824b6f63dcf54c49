#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../grid/sample_output_cases.h"
#include "readings/reading_decoder.h"
#include "setup/control_notation.h"
#include "setup/text_field.h"

namespace {

constexpr double kSampleValue = 3.5795;

// Every row but `row` disabled, and the ID and label the case's cells show.
PARAM_KV OnlyRow(const SampleCase& c) {
    PARAM_KV record = SampleRecord(c);
    for (int r = 1; r <= 9; ++r) {
        if (r != c.row) {
            record.gage_type[r - 1] = kGageDisabled;
        }
    }
    const std::string id = c.id_text;
    const int i = c.row - 1;
    record.chan_id_kind[i] = id.empty()                     ? kChanIdNone
                             : id[0] >= 'A' && id[0] <= 'Z' ? kChanIdLetter
                                                            : kChanIdNumber;
    SetFieldText(record.chan_label[i], c.label_text);
    return record;
}

TEST(ReadingDecoder, EverySampleOutputComesBackAsItsReading) {
    for (const SampleCase& c : kSampleCases) {
        const PARAM_KV record = OnlyRow(c);
        const std::string sent = DecodeControlText(c.body, NulPolicy::NulKept) + "\r";
        const std::vector<DecodedPacket> packets = DecodeReadings(record, c.model, sent);
        ASSERT_EQ(packets.size(), 1u) << c.name;
        const DecodedPacket& p = packets[0];
        EXPECT_FALSE(p.raw) << c.name;
        EXPECT_EQ(p.row, c.names_channel ? c.row : 0) << c.name;
        EXPECT_EQ(p.has_value, c.has_value) << c.name;
        if (c.has_value) {
            EXPECT_DOUBLE_EQ(p.value, kSampleValue) << c.name;
        }
        EXPECT_EQ(p.bytes, sent) << c.name;
    }
}

TEST(ReadingDecoder, RenderedReadingsComeBackWithTheirValues) {
    const double values[] = {0.0, -0.0123, 12.5, -123.4567, 999.9999};
    for (const SampleCase& c : kSampleCases) {
        if (!c.has_value) {
            continue;
        }
        const PARAM_KV record = OnlyRow(c);
        const std::vector<ChannelPattern> patterns = ChannelPatterns(record, c.model);
        ASSERT_EQ(patterns.size(), 1u) << c.name;
        for (const double value : values) {
            const std::string sent = RenderReading(patterns[0].layout, value) + "\r";
            const DecodedPacket p = DecodePacket(patterns, sent);
            EXPECT_FALSE(p.raw) << c.name << " " << sent;
            EXPECT_DOUBLE_EQ(p.value, value) << c.name << " " << sent;
        }
    }
}

// A Kv8 whose channels differ in what they send:
//   row 1: Right, Chan ID, Meas (ID number), CR      "01,    1.2345\r"
//   row 2: Left, Chan Label, Meas ("Bore"), CR LF     "Bore,1.2345\r\n"
//   row 3: MUX10, Tab                                 "03A+001.2345\t"
//   row 4: Left, Meas, CR                             "1.2345\r" (names no channel)
//   row 5: Right, Meas, Chan Label ("Bore"), none     flushed only
//   rows 6-9 disabled.
PARAM_KV MixedRecord() {
    PARAM_KV record = DefaultRecord(kModelKv8);
    auto set = [&record](int row, int format, int order, int id, const char* label, int eop) {
        const int i = row - 1;
        record.meas_format[i] = static_cast<uint8_t>(format);
        record.output_order[i] = static_cast<uint8_t>(order);
        record.chan_id_kind[i] = static_cast<uint8_t>(id);
        SetFieldText(record.chan_label[i], label);
        record.eop_code[i] = static_cast<uint8_t>(eop);
    };
    set(1, kFormatRight, kOrderIdMeas, kChanIdNumber, "", 1);
    set(2, kFormatLeft, kOrderLabelMeas, kChanIdNone, "Bore", 2);
    set(3, kFormatMux10, kOrderNone, kChanIdNone, "", 3);
    set(4, kFormatLeft, kOrderMeas, kChanIdNone, "", 1);
    set(5, kFormatRight, kOrderMeasLabel, kChanIdNone, "Bore", 0);
    for (int row = 6; row <= 9; ++row) {
        record.gage_type[row - 1] = kGageDisabled;
    }
    return record;
}

struct Expected {
    bool raw;
    int row;
    const char* value_text;  // empty: no value
    const char* bytes;       // in the notation
};

struct StreamCase {
    const char* name;
    const char* stream;  // in the notation
    std::vector<Expected> packets;
};

// clang-format off
const StreamCase kStreamCases[] = {
    {"one_of_each", "01,    1.2345{CR}Bore,-0.5{CR}{LF}03A+001.2345{Tab}7{CR}", {
        {false, 1, "1.2345",    "01,    1.2345{CR}"},
        {false, 2, "-0.5",      "Bore,-0.5{CR}{LF}"},
        {false, 3, "+001.2345", "03A+001.2345{Tab}"},
        {false, 0, "7",         "7{CR}"}}},
    {"wrong_end_is_raw", "01,    1.2345{Tab}Bore,1{CR}2{CR}", {
        {true,  0, "",          "01,    1.2345{Tab}"},
        {true,  0, "",          "Bore,1{CR}"},  // a CR alone: row 2 ends with CR LF
        {false, 0, "2",         "2{CR}"}}},
    {"garbled_is_raw", "01,    1.2x45{CR}0l,    1.2345{CR}{Esc}{\\xff}{CR}", {
        {true,  0, "",          "01,    1.2x45{CR}"},
        {true,  0, "",          "0l,    1.2345{CR}"},
        {true,  0, "",          "{Esc}{\\xff}{CR}"}}},
    {"no_end_waits_for_quiet", "    1.2345,Bore", {
        {false, 5, "1.2345",    "    1.2345,Bore"}}},
    {"short_right_field_is_raw", "01,  1.2345{CR}", {
        {true,  0, "",          "01,  1.2345{CR}"}}},
    {"empty_line_is_raw", "{CR}{LF}", {
        {true,  0, "",          "{CR}{LF}"}}},
};
// clang-format on

void ExpectPackets(const StreamCase& c, const std::vector<DecodedPacket>& packets,
                   const char* how) {
    ASSERT_EQ(packets.size(), c.packets.size()) << c.name << " " << how;
    for (std::size_t k = 0; k < packets.size(); ++k) {
        const Expected& e = c.packets[k];
        const DecodedPacket& p = packets[k];
        EXPECT_EQ(p.raw, e.raw) << c.name << " " << how << " packet " << k;
        EXPECT_EQ(p.row, e.row) << c.name << " " << how << " packet " << k;
        EXPECT_EQ(p.value_text, e.value_text) << c.name << " " << how << " packet " << k;
        EXPECT_EQ(p.has_value, *e.value_text != '\0') << c.name << " " << how << " packet " << k;
        EXPECT_EQ(EncodeControlText(p.bytes), e.bytes) << c.name << " " << how << " packet " << k;
    }
}

TEST(ReadingDecoder, CutsTheStreamAndNamesTheChannels) {
    const PARAM_KV record = MixedRecord();
    for (const StreamCase& c : kStreamCases) {
        const std::string stream = DecodeControlText(c.stream, NulPolicy::NulKept);
        ExpectPackets(c, DecodeReadings(record, kModelKv8, stream), "whole");
        // Byte by byte, as a slow line delivers it: the same packets.
        CReading_Decoder decoder(record, kModelKv8);
        std::vector<DecodedPacket> packets;
        for (const char byte : stream) {
            decoder.Feed(std::string_view(&byte, 1), packets);
        }
        decoder.Flush(packets);
        ExpectPackets(c, packets, "bytewise");
    }
}

// A monitor that opens the port in the middle of a packet sees its tail first: those bytes are
// dropped unless they decode fully; later packets are never dropped, raw or not.
TEST(ReadingDecoder, AStreamThatStartsInsideAPacketDropsTheFragment) {
    // clang-format off
    const StreamCase cases[] = {
        {"tail_dropped", ",    1.2345{CR}01,    1.2345{CR}", {
            {false, 1, "1.2345",    "01,    1.2345{CR}"}}},
        {"tail_of_cr_lf_dropped", "{LF}Bore,1{CR}{LF}", {
            {false, 2, "1",         "Bore,1{CR}{LF}"}}},
        {"whole_first_packet_kept", "01,    1.2345{CR}Bore,1{CR}{LF}", {
            {false, 1, "1.2345",    "01,    1.2345{CR}"},
            {false, 2, "1",         "Bore,1{CR}{LF}"}}},
        {"tail_that_decodes_kept", "5{CR}01,    1.2345{CR}", {
            {false, 0, "5",         "5{CR}"},
            {false, 1, "1.2345",    "01,    1.2345{CR}"}}},
        {"later_raw_kept", "x{CR}y{CR}", {
            {true,  0, "",          "y{CR}"}}},
        {"tail_ended_by_quiet_dropped", "2345", {}},
    };
    // clang-format on
    const PARAM_KV record = MixedRecord();
    for (const StreamCase& c : cases) {
        const std::string stream = DecodeControlText(c.stream, NulPolicy::NulKept);
        for (const std::size_t piece : {stream.size(), std::size_t{1}}) {
            CReading_Decoder decoder(record, kModelKv8);
            decoder.StartMidStream();
            std::vector<DecodedPacket> packets;
            for (std::size_t at = 0; at < stream.size(); at += piece) {
                decoder.Feed(std::string_view(stream).substr(at, piece), packets);
            }
            decoder.Flush(packets);
            ExpectPackets(c, packets, piece == 1 ? "bytewise" : "whole");
        }
    }
}

TEST(ReadingDecoder, ChannelsThatNameThemselvesAlikeLeaveTheChannelUnknown) {
    PARAM_KV record = MixedRecord();
    record.eop_code[4] = 1;  // row 5 now ends like row 2 would without its LF
    record.eop_code[1] = 1;
    record.output_order[4] = kOrderLabelMeas;
    record.meas_format[4] = kFormatLeft;
    const std::vector<DecodedPacket> packets = DecodeReadings(record, kModelKv8, "Bore,2.5\r");
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_FALSE(packets[0].raw);
    EXPECT_EQ(packets[0].row, 0);
    EXPECT_EQ(packets[0].value_text, "2.5");
}

TEST(ReadingDecoder, DisabledAndHiddenRowsFitNothing) {
    PARAM_KV record = DefaultRecord(kModelKv4);
    record.meas_format[5] = kFormatMig;  // row 6: hidden on the Kv4
    record.gage_type[0] = kGageDisabled;
    record.meas_format[0] = kFormatMux10;
    const std::vector<DecodedPacket> packets =
        DecodeReadings(record, kModelKv4, "6:+01.0000\r01A+001.0000\r");
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_TRUE(packets[0].raw);
    EXPECT_TRUE(packets[1].raw);
}

TEST(ReadingDecoder, NoiseWithoutAnEndIsCutAtTheLimit) {
    const PARAM_KV record = MixedRecord();
    CReading_Decoder decoder(record, kModelKv8);
    std::vector<DecodedPacket> packets;
    decoder.Feed(std::string(CReading_Decoder::kMaxPacket * 2 + 3, 'x'), packets);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_TRUE(packets[0].raw);
    EXPECT_EQ(packets[0].bytes.size(), CReading_Decoder::kMaxPacket);
    EXPECT_TRUE(decoder.Pending());
}

}  // namespace
