#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// The interface's whole setup: one packed block of 1024 bytes, the same in memory, in a setup
// file and on the wire. Multi-byte values are little-endian, which is what the host holds too.
static_assert(std::endian::native == std::endian::little, "PARAM_KV is little-endian");

inline constexpr int kSlotCount = 3;       // RS-232 parameter sets
inline constexpr int kRowCount = 9;        // channel rows 1-9; row 9 is the expansion port
inline constexpr int kShortTextSize = 11;  // chan_label, rs232_read_cmd, rs232_match_text
inline constexpr int kCustomFieldsSize = 21;
inline constexpr int kReadSwitchTextSize = 41;

enum Model : int { kModelKv4 = 0, kModelKv8 = 1 };

#pragma pack(push, 1)
struct PARAM_KV {
    uint16_t param_header;
    uint8_t host_baud_code;
    uint8_t host_comm_code;

    // RS-232 slots 0-2 (slot 0 = row 9, slot 1 = row 5, slot 2 = row 6)
    uint8_t rs232_baud_code[kSlotCount];
    uint8_t rs232_comm_code[kSlotCount];
    uint8_t rs232_eop_mode[kSlotCount];
    uint8_t rs232_eop_char[kSlotCount];
    uint8_t rs232_reserved[kSlotCount];
    uint8_t rs232_gap_time[kSlotCount];
    uint8_t rs232_parse_flags[kSlotCount];
    // Odd offsets: copy these words out; a reference to one (EXPECT_EQ takes one) is misaligned.
    uint16_t rs232_first_pos[kSlotCount];
    uint16_t rs232_last_pos[kSlotCount];
    uint8_t rs232_read_cmd[kSlotCount][kShortTextSize];
    uint8_t rs232_match_text[kSlotCount][kShortTextSize];
    uint8_t rs232_read_mode[kSlotCount];
    uint8_t rs232_dtr_high[kSlotCount];
    uint8_t rs232_read_wait[kSlotCount];
    uint8_t reserved_block1[54];

    uint8_t start_channel;
    uint8_t model_code;

    // Channel rows 1-9, stored at index 0-8
    uint8_t gage_type[kRowCount];
    uint8_t meas_format[kRowCount];
    uint8_t chan_id_kind[kRowCount];
    uint8_t chan_label[kRowCount][kShortTextSize];
    uint8_t eop_code[kRowCount];
    uint8_t output_order[kRowCount];
    uint8_t custom_fields[kRowCount][kCustomFieldsSize];
    uint8_t read_switch[kRowCount];
    uint8_t read_switch_text[kRowCount][kReadSwitchTextSize];
    uint8_t chan_reserved[kRowCount];
    uint8_t custom_separator[kRowCount];

    uint8_t read_led_flag;
    uint8_t cmd_to_host_flag;
    uint8_t reserved_block2[125];
};
#pragma pack(pop)

inline constexpr std::size_t kParamKvSize = 1024;
static_assert(sizeof(PARAM_KV) == kParamKvSize);
static_assert(offsetof(PARAM_KV, host_comm_code) == 3);
static_assert(offsetof(PARAM_KV, rs232_baud_code) == 4);
static_assert(offsetof(PARAM_KV, rs232_reserved) == 16);
static_assert(offsetof(PARAM_KV, rs232_gap_time) == 19);
static_assert(offsetof(PARAM_KV, rs232_parse_flags) == 22);
static_assert(offsetof(PARAM_KV, rs232_first_pos) == 25);
static_assert(offsetof(PARAM_KV, rs232_last_pos) == 31);
static_assert(offsetof(PARAM_KV, rs232_read_cmd) == 37);
static_assert(offsetof(PARAM_KV, rs232_match_text) == 70);
static_assert(offsetof(PARAM_KV, rs232_read_mode) == 103);
static_assert(offsetof(PARAM_KV, rs232_dtr_high) == 106);
static_assert(offsetof(PARAM_KV, rs232_read_wait) == 109);
static_assert(offsetof(PARAM_KV, reserved_block1) == 112);
static_assert(offsetof(PARAM_KV, start_channel) == 166);
static_assert(offsetof(PARAM_KV, model_code) == 167);
static_assert(offsetof(PARAM_KV, gage_type) == 168);
static_assert(offsetof(PARAM_KV, meas_format) == 177);
static_assert(offsetof(PARAM_KV, chan_id_kind) == 186);
static_assert(offsetof(PARAM_KV, chan_label) == 195);
static_assert(offsetof(PARAM_KV, eop_code) == 294);
static_assert(offsetof(PARAM_KV, output_order) == 303);
static_assert(offsetof(PARAM_KV, custom_fields) == 312);
static_assert(offsetof(PARAM_KV, read_switch) == 501);
static_assert(offsetof(PARAM_KV, read_switch_text) == 510);
static_assert(offsetof(PARAM_KV, chan_reserved) == 879);
static_assert(offsetof(PARAM_KV, custom_separator) == 888);
static_assert(offsetof(PARAM_KV, read_led_flag) == 897);
static_assert(offsetof(PARAM_KV, cmd_to_host_flag) == 898);
static_assert(offsetof(PARAM_KV, reserved_block2) == 899);
