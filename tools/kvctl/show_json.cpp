// kvctl show --json: every byte of the record under its field name, with what the grid shows.

#include <cctype>
#include <nlohmann/json.hpp>
#include <string>

#include "grid/grid_cells.h"
#include "grid/grid_layout.h"
#include "setup/code_tables.h"
#include "setup/param_ops.h"
#include "setup/record_digest.h"
#include "show_texts.h"

namespace {

// In the order the record holds them, not sorted by name.
using json = nlohmann::ordered_json;

// A field of several bytes, text fields included, as hex digits, two a byte: only the bytes
// are exact, and the cells show the text.
template <std::size_t N>
std::string Bytes(const uint8_t (&field)[N]) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const uint8_t byte : field) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

// "Gage Type" -> "gage_type", "RS-232 Parameters" -> "rs232_parameters".
std::string CellKey(int column) {
    std::string key;
    for (const char c : ColumnTitle(column)) {
        if (c == ' ') {
            key += '_';
        } else if (std::isalnum(static_cast<unsigned char>(c))) {
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return key;
}

json RowFields(const PARAM_KV& record, int index) {
    return {
        {"gage_type", record.gage_type[index]},
        {"meas_format", record.meas_format[index]},
        {"chan_id_kind", record.chan_id_kind[index]},
        {"chan_label", Bytes(record.chan_label[index])},
        {"eop_code", record.eop_code[index]},
        {"output_order", record.output_order[index]},
        {"custom_fields", Bytes(record.custom_fields[index])},
        {"read_switch", record.read_switch[index]},
        {"read_switch_text", Bytes(record.read_switch_text[index])},
        {"chan_reserved", record.chan_reserved[index]},
        {"custom_separator", record.custom_separator[index]},
    };
}

json SlotFields(const PARAM_KV& record, int slot) {
    const uint16_t first_pos = record.rs232_first_pos[slot];
    const uint16_t last_pos = record.rs232_last_pos[slot];
    return {
        {"rs232_baud_code", record.rs232_baud_code[slot]},
        {"rs232_comm_code", record.rs232_comm_code[slot]},
        {"rs232_eop_mode", record.rs232_eop_mode[slot]},
        {"rs232_eop_char", record.rs232_eop_char[slot]},
        {"rs232_reserved", record.rs232_reserved[slot]},
        {"rs232_gap_time", record.rs232_gap_time[slot]},
        {"rs232_parse_flags", record.rs232_parse_flags[slot]},
        {"rs232_first_pos", first_pos},
        {"rs232_last_pos", last_pos},
        {"rs232_read_cmd", Bytes(record.rs232_read_cmd[slot])},
        {"rs232_match_text", Bytes(record.rs232_match_text[slot])},
        {"rs232_read_mode", record.rs232_read_mode[slot]},
        {"rs232_dtr_high", record.rs232_dtr_high[slot]},
        {"rs232_read_wait", record.rs232_read_wait[slot]},
    };
}

// The rows as the grid shows them: the rules run over a copy, row after row, as the grid
// refreshes them, while the raw fields are the record as it was read.
json Rows(const PARAM_KV& record, int model) {
    PARAM_KV shown = record;
    json rows = json::array();
    for (int row = 1; row <= kGridRows; ++row) {
        ApplyConsistencyRules(shown, row, model);
        const GridRowCells cells = RowCells(shown, row, model);
        json entry = {{"row", row}, {"shown", RowVisible(row, model)}};
        if (RowVisible(row, model)) {
            json texts = json::object();
            for (int column = 0; column <= kGridColumns; ++column) {
                texts[CellKey(column)] = cells.text[column];
            }
            entry["cells"] = texts;
        }
        const int slot = SlotOfRow(row);
        entry["rs232_slot"] = slot >= 0 ? json(slot) : json(nullptr);
        entry["fields"] = RowFields(record, row - 1);
        rows.push_back(entry);
    }
    return rows;
}

json Slots(const PARAM_KV& record) {
    json slots = json::array();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        slots.push_back(SlotFields(record, slot));
    }
    return slots;
}

}  // namespace

std::string SetupJson(const PARAM_KV& record) {
    const int model = ModelOfRecord(record);
    const uint16_t param_header = record.param_header;
    const json setup = {
        {"model", model == kModelKv8 ? "kv8" : "kv4"},
        {"host_link",
         {{"text",
           std::string(BaudText(record.host_baud_code)) + " @ " + CommText(record.host_comm_code)},
          {"baud_code", record.host_baud_code},
          {"comm_code", record.host_comm_code}}},
        {"start_channel",
         {{"text", StartChannelText(record.start_channel)}, {"value", record.start_channel}}},
        {"rows", Rows(record, model)},
        {"rs232_slots", Slots(record)},
        {"fields",
         {{"param_header", param_header},
          {"host_baud_code", record.host_baud_code},
          {"host_comm_code", record.host_comm_code},
          {"reserved_block1", Bytes(record.reserved_block1)},
          {"start_channel", record.start_channel},
          {"model_code", record.model_code},
          {"read_led_flag", record.read_led_flag},
          {"cmd_to_host_flag", record.cmd_to_host_flag},
          {"reserved_block2", Bytes(record.reserved_block2)}}},
        {"sha256", RecordSha256(record)},
    };
    // Cell texts are UTF-8, but a broken byte must not stop the output.
    return setup.dump(2, ' ', false, json::error_handler_t::replace);
}
