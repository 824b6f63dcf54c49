#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "setup/code_tables.h"
#include "setup/param_ops.h"
#include "setup/record_digest.h"
#include "setup/setup_file.h"
#include "setup/text_field.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

// A field of the record: where its first element lies and how wide each element is.
struct Field {
    const char* name;
    std::size_t offset;
    std::size_t width;
};

#define KV_FIELD(name, width)                  \
    Field {                                    \
#name, offsetof(PARAM_KV, name), width \
    }

// clang-format off
const std::vector<Field> kRecordFields = {
    KV_FIELD(param_header, 2),    KV_FIELD(host_baud_code, 1),  KV_FIELD(host_comm_code, 1),
    KV_FIELD(reserved_block1, 54), KV_FIELD(start_channel, 1),  KV_FIELD(model_code, 1),
    KV_FIELD(read_led_flag, 1),   KV_FIELD(cmd_to_host_flag, 1), KV_FIELD(reserved_block2, 125),
};
const std::vector<Field> kRowFields = {
    KV_FIELD(gage_type, 1),         KV_FIELD(meas_format, 1),      KV_FIELD(chan_id_kind, 1),
    KV_FIELD(chan_label, kShortTextSize), KV_FIELD(eop_code, 1),   KV_FIELD(output_order, 1),
    KV_FIELD(custom_fields, kCustomFieldsSize), KV_FIELD(read_switch, 1),
    KV_FIELD(read_switch_text, kReadSwitchTextSize), KV_FIELD(chan_reserved, 1),
    KV_FIELD(custom_separator, 1),
};
const std::vector<Field> kSlotFields = {
    KV_FIELD(rs232_baud_code, 1),  KV_FIELD(rs232_comm_code, 1),   KV_FIELD(rs232_eop_mode, 1),
    KV_FIELD(rs232_eop_char, 1),   KV_FIELD(rs232_reserved, 1),    KV_FIELD(rs232_gap_time, 1),
    KV_FIELD(rs232_parse_flags, 1), KV_FIELD(rs232_first_pos, 2),  KV_FIELD(rs232_last_pos, 2),
    KV_FIELD(rs232_read_cmd, kShortTextSize), KV_FIELD(rs232_match_text, kShortTextSize),
    KV_FIELD(rs232_read_mode, 1),  KV_FIELD(rs232_dtr_high, 1),    KV_FIELD(rs232_read_wait, 1),
};
// clang-format on

// The record put together again from the JSON, noting which bytes it has filled.
class CRebuilt_Record {
public:
    void Put(const json& fields, const Field& field, std::size_t element) {
        ASSERT_TRUE(fields.contains(field.name)) << field.name;
        const json& value = fields.at(field.name);
        const std::size_t at = field.offset + element * field.width;
        ASSERT_LE(at + field.width, kParamKvSize) << field.name;
        if (value.is_string()) {
            const std::string hex = value.get<std::string>();
            ASSERT_EQ(hex.size(), 2 * field.width) << field.name;
            for (std::size_t i = 0; i < field.width; ++i) {
                Fill(at + i, static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16)));
            }
        } else {
            ASSERT_TRUE(value.is_number_unsigned()) << field.name;
            const unsigned number = value.get<unsigned>();
            ASSERT_LT(number, 1u << (8 * field.width)) << field.name;
            for (std::size_t i = 0; i < field.width; ++i) {
                Fill(at + i, static_cast<uint8_t>(number >> (8 * i)));
            }
        }
    }
    bool Complete() const {
        for (bool filled : filled_) {
            if (!filled) {
                return false;
            }
        }
        return true;
    }
    const std::array<uint8_t, kParamKvSize>& Bytes() const { return bytes_; }

private:
    void Fill(std::size_t at, uint8_t byte) {
        EXPECT_FALSE(filled_[at]) << "byte " << at << " twice";
        filled_[at] = true;
        bytes_[at] = byte;
    }

    std::array<uint8_t, kParamKvSize> bytes_{};
    std::array<bool, kParamKvSize> filled_{};
};

class KvctlShowJson : public ::testing::Test {
protected:
    json ShowJson(const PARAM_KV& record) {
        const std::string path = dir_.File("setup.vlmw_kv");
        EXPECT_TRUE(WriteSetupFile(path, record));
        const CommandResult result = RunCommand(KVCTL_PATH, {"show", "--json", path});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.err, "");
        return json::parse(result.out);
    }
    CTemp_Dir dir_;
};

// Every byte of the record comes back from its named field, whatever the bytes are.
TEST_F(KvctlShowJson, RoundTripsEveryByteOfTheRecord) {
    for (const int model : {kModelKv4, kModelKv8}) {
        std::array<uint8_t, kParamKvSize> bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<uint8_t>(i * 37 + 11);
        }
        bytes[offsetof(PARAM_KV, model_code)] = static_cast<uint8_t>(model);
        PARAM_KV record;
        std::memcpy(&record, bytes.data(), sizeof record);

        const json setup = ShowJson(record);
        CRebuilt_Record rebuilt;
        for (const Field& field : kRecordFields) {
            rebuilt.Put(setup.at("fields"), field, 0);
        }
        ASSERT_EQ(setup.at("rows").size(), std::size_t{kRowCount});
        for (std::size_t row = 0; row < kRowCount; ++row) {
            EXPECT_EQ(setup["rows"][row].at("row"), row + 1);
            for (const Field& field : kRowFields) {
                rebuilt.Put(setup["rows"][row].at("fields"), field, row);
            }
        }
        ASSERT_EQ(setup.at("rs232_slots").size(), std::size_t{kSlotCount});
        for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
            for (const Field& field : kSlotFields) {
                rebuilt.Put(setup["rs232_slots"][slot], field, slot);
            }
        }
        EXPECT_TRUE(rebuilt.Complete());
        EXPECT_EQ(rebuilt.Bytes(), bytes) << model;
        EXPECT_EQ(setup.at("model"), model == kModelKv8 ? "kv8" : "kv4");
        EXPECT_EQ(setup["host_link"].at("baud_code"), record.host_baud_code);
        EXPECT_EQ(setup["start_channel"].at("value"), record.start_channel);
        EXPECT_EQ(setup.at("sha256"), RecordSha256(record));
    }
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, '\t');) {
        cells.push_back(cell);
    }
    return cells;
}

// The cells are the grid's, as the table shows them: after the consistency rules, and only for
// the rows the model shows.
TEST_F(KvctlShowJson, CellsAreTheGridsTexts) {
    PARAM_KV record;
    ResetToDefaults(record, kModelKv4);
    record.host_baud_code = 7;
    record.host_comm_code = 1;
    record.start_channel = 5;
    record.chan_id_kind[0] = kChanIdLetter;
    record.output_order[0] = kOrderIdMeas;
    SetFieldText(record.chan_label[1], "Bore 2");
    record.output_order[1] = kOrderLabelMeas;
    record.gage_type[2] = kGageRs232;  // no RS-232 slot on row 3: shown as the rules have it
    const json setup = ShowJson(record);

    EXPECT_EQ(setup.at("host_link").at("text"), "19.2K @ E-7-1");
    EXPECT_EQ(setup.at("start_channel").at("text"), "E   (05)");
    const std::string path = dir_.File("setup.vlmw_kv");
    const CommandResult tsv = RunCommand(KVCTL_PATH, {"show", "--tsv", path});
    ASSERT_EQ(tsv.exit_code, 0);
    std::istringstream lines(tsv.out);
    std::string line;
    std::getline(lines, line);
    const std::vector<std::string> keys = {
        "channel",       "gage_type", "rs232_parameters", "meas_format", "channel_id",
        "channel_label", "eop_char",  "output_order",     "read_switch", "sample_output"};
    for (const json& row : setup.at("rows")) {
        const int number = row.at("row").get<int>();
        const bool shown = number < 5 || number > 8;
        EXPECT_EQ(row.at("shown"), shown) << number;
        EXPECT_EQ(row.contains("cells"), shown) << number;
        if (!shown) {
            continue;
        }
        ASSERT_TRUE(std::getline(lines, line));
        const std::vector<std::string> texts = SplitTabs(line);
        ASSERT_EQ(texts.size(), keys.size()) << line;
        for (std::size_t column = 0; column < keys.size(); ++column) {
            EXPECT_EQ(row["cells"].at(keys[column]), texts[column]) << number << keys[column];
        }
    }
    EXPECT_EQ(setup["rows"][1]["cells"]["sample_output"], "\"Bore 2,    3.5795\"");
    EXPECT_EQ(setup["rows"][8]["rs232_slot"], 0);
    EXPECT_TRUE(setup["rows"][0]["rs232_slot"].is_null());
    // The raw fields are the file's, before the rules.
    EXPECT_EQ(setup["rows"][2]["fields"]["gage_type"], kGageRs232);
}

}  // namespace
