#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dialogs/dialog_rules_common.h"
#include "setup/code_tables.h"
#include "setup/param_kv.h"

// The rules of the RS-232 setup dialog of one channel. They work on a private copy of the whole
// record; the opener writes the copy back only when the dialog ends with OK.

inline constexpr CodedEntry kRs232BaudEntries[] = {
    {"1200", 2},  {"2400", 3},  {"4800", 4},  {"9600", 5},
    {"14.4K", 6}, {"19.2K", 7}, {"38.4K", 8}, {"57.6K", 9},
};
inline constexpr CodedEntry kRs232CommEntries[] = {
    {"N-8-1", 0}, {"E-7-1", 1}, {"E-7-2", 2}, {"O-7-1", 3}, {"O-7-2", 4}, {"N-7-1", 5},
};
inline constexpr CodedEntry kRs232EopCharEntries[] = {
    {"Carriage Return", 13}, {"Line Feed", 10}, {"Tab", 9}, {"Comma", 44}};

// The read command radio buttons, by read mode 0-3.
inline constexpr const char* kReadModeTexts[] = {
    "Accept all readings from serial device",
    "Accept next reading with read switch press or computer command",
    "Set handshake low for 200 msec", "Read command"};

inline constexpr int kGapMinMs = 20;
inline constexpr int kGapMaxMs = 2000;
inline constexpr int kWaitMinMs = 20;
inline constexpr int kWaitMaxMs = 2500;
inline constexpr int kFirstPosition = 1;
inline constexpr int kLastPosition = 50;
inline constexpr std::size_t kRs232NotationTypedLimit = 44;  // what the user may type
inline constexpr std::size_t kRs232NotationBytes = 10;       // what the field keeps
inline constexpr std::size_t kMillisecondsTypedLimit = 4;
inline constexpr std::size_t kPositionTypedLimit = 3;

// Every control's state as the copy asks for it. List indexes are -1 for no selection.
struct Rs232DialogState {
    int baud_index = -1;
    int comm_index = -1;
    int eop_char_index = -1;

    ButtonState send_immediately;
    ButtonState eop_character;
    ButtonState gap_time;
    bool eop_char_list_enabled = false;
    bool gap_box_enabled = false;  // the box and its "msec"
    std::string gap_text;

    int read_mode = kReadAcceptAll;  // the radio button that is checked
    bool read_cmd_enabled = false;
    std::string read_cmd_text;
    bool wait_enabled = false;  // the label, the box and its "msec"
    std::string wait_text;

    ButtonState dtr_high;
    ButtonState dtr_low;

    ButtonState match_string;
    bool match_box_enabled = false;  // the box and both radio buttons
    bool discard_on_match = false;   // else "Process if match found"
    std::string match_text;

    ButtonState char_positions;
    bool positions_enabled = false;  // both boxes and "to"
    std::string first_text;
    std::string last_text;

    ButtonState find_numeric;
    ButtonState decimal_required;  // its note follows its enabled state
};

enum class Rs232Fault { kNone, kNoEndOfPacket, kNoReadCommand, kNoMatchString };

struct Rs232OkResult {
    Rs232Fault fault = Rs232Fault::kNone;
    const char* message = nullptr;  // the text to show; null when the dialog may end with OK
};

inline constexpr const char* kNoEndOfPacketMessage =
    "You must specify how to identify the input end-of-packet.          ";
inline constexpr const char* kNoReadCommandMessage =
    "You must specify a command to be sent to the serial device.          ";
inline constexpr const char* kNoMatchStringMessage = "You must specify a match string.          ";

// Shown value in milliseconds of a gap time or wait box: bounded, then rounded to the nearest
// multiple of 10 with halves upwards.
int RoundedMilliseconds(std::string_view text, int low, int high);
int FirstPositionOf(std::string_view text);
int LastPositionOf(std::string_view text);
// A read command or match string box: the whole text decoded, NUL bytes kept, the first 10 bytes.
std::string NotationBoxBytes(std::string_view text);

class CRs232_Setup_Rules {
public:
    // `row` is the grid row (5, 6 or 9) whose measurement format the numeric-field rule reads.
    CRs232_Setup_Rules(const PARAM_KV& record, int slot, int row);

    const PARAM_KV& Copy() const { return copy_; }

    // Brings the copy in line (out-of-range times, forced DTR and numeric-field bits) and gives
    // every control's state.
    Rs232DialogState Refresh();

    void SetBaudIndex(int index);
    void SetCommIndex(int index);
    void SetEopCharIndex(int index);
    void SetEopBit(int bit, bool on);
    void SetReadMode(int mode);
    void SetDtrHigh(bool high);
    void SetParseBit(int bit, bool on);

    // Edit boxes, taken when the focus leaves them: each stores into the copy and returns the
    // text the box shows from then on.
    std::string TakeGapText(std::string_view text);
    std::string TakeWaitText(std::string_view text);
    std::string TakeFirstPosition(std::string_view text);
    std::string TakeLastPosition(std::string_view text);
    std::string TakeReadCommand(std::string_view text);  // record bytes
    std::string TakeMatchString(std::string_view text);  // record bytes

    void SetDefaults();

    // The checks of OK in order; the first failure is returned. When all pass, first and last
    // position are put in order.
    Rs232OkResult Ok();

private:
    PARAM_KV copy_;
    int slot_;
    int row_;
};
