#pragma once

#include <cstdint>
#include <string>

// The record's code tables, kept in one place. Every lookup takes the raw stored value, which
// may come from a file or the interface unchecked, and answers for values beyond the table.

inline constexpr int kBaudCodeCount = 11;  // codes 0-10
inline constexpr int kCommCodeCount = 6;   // codes 0-5; the host link knows 0-4
inline constexpr int kHostCommCodeCount = 5;
inline constexpr int kMaxStartChannel = 91;
inline constexpr int kMaxLetterStartChannel = 18;  // so that the ninth channel is at most "Z"

struct BaudEntry {
    int32_t baud;
    const char* text;
};
inline constexpr BaudEntry kBaudTable[kBaudCodeCount] = {
    {300, "300"},     {600, "600"},     {1200, "1200"},     {2400, "2400"},
    {4800, "4800"},   {9600, "9600"},   {14400, "14.4K"},   {19200, "19.2K"},
    {38400, "38.4K"}, {57600, "57.6K"}, {115200, "115.2K"},
};
// 9600 baud: the default of every serial link of the record and of a search that remembers none.
inline constexpr int kBaud9600Code = 5;
static_assert(kBaudTable[kBaud9600Code].baud == 9600);

struct CommEntry {
    const char* text;
    char parity;
    int32_t data_bits;
    int32_t stop_bits;
};
inline constexpr CommEntry kCommTable[kCommCodeCount] = {
    {"N-8-1", 'N', 8, 1}, {"E-7-1", 'E', 7, 1}, {"E-7-2", 'E', 7, 2},
    {"O-7-1", 'O', 7, 1}, {"O-7-2", 'O', 7, 2}, {"N-7-1", 'N', 7, 1},
};

// Host link choices offered by the program and tried by the interface search.
inline constexpr bool kHostBaudAllowed[kBaudCodeCount] = {false, false, true,  true,  true, true,
                                                          false, true,  false, false, false};
inline constexpr bool kHostCommAllowed[kCommCodeCount] = {true, true, false, false, false, false};

enum GageType : uint8_t {
    kGageMitutoyo = 0,
    kGageCdi = 1,
    kGageFederal = 2,
    kGageOnoSokki = 3,
    kGageRs232 = 4,
    kGageRs232Opto = 5,
    kGageChain = 6,
    kGageDisabled = 7,
};
enum MeasFormat : uint8_t {
    kFormatLeft = 0,
    kFormatRight = 1,
    kFormatMux10 = 2,
    kFormatSmPrint = 3,
    kFormatMig = 4,
};
enum ChanIdKind : uint8_t { kChanIdNone = 0, kChanIdNumber = 1, kChanIdLetter = 2 };
enum OutputOrder : uint8_t {
    kOrderMeas = 0,
    kOrderIdMeas = 1,
    kOrderMeasId = 2,
    kOrderLabelMeas = 3,
    kOrderMeasLabel = 4,
    kOrderNone = 5,
    kOrderCustom = 6,
};
enum ReadSwitch : uint8_t {
    kReadSingle = 0,
    kReadCont = 1,
    kReadSingleOnAll = 2,
    kReadContOnAll = 3,
    kReadCustom = 4,
    kReadCmdToHost = 5,
};
enum CustomField : uint8_t { kFieldUnused = 0, kFieldMeas = 1, kFieldChanId = 2, kFieldLabel = 3 };

// Bits of rs232_eop_mode and rs232_parse_flags.
enum Rs232EopBit : int { kEopSendImmediately = 1, kEopCharacter = 2, kEopGapTime = 4 };
enum Rs232ParseBit : int {
    kParseMatchString = 1,
    kParseDiscardOnMatch = 2,
    kParseCharPositions = 4,
    kParseFindNumeric = 8,
    kParseDecimalRequired = 16,
};
enum Rs232ReadMode : int {
    kReadAcceptAll = 0,
    kReadAcceptNext = 1,
    kReadHandshakeLow = 2,
    kReadCommand = 3,
};

inline constexpr const char* kUnknownText = "???";

// Texts of the tables; kUnknownText for any value beyond them.
const char* BaudText(int value);  // a baud code 0-10 or a baud rate itself
const char* CommText(int code);   // host link: codes 0-4 only
const char* GageTypeText(int code);
const char* MeasFormatText(int code);
const char* OutputOrderText(int code);  // code 5 (no order) is an empty text
const char* ReadSwitchText(int code);
const char* EopCodeText(int code);  // code 0 (none) is an empty text

// A starting channel as the form's list shows it: "E   (05)" while it has a letter (1-18),
// else the number alone ("19").
std::string StartChannelText(int start_channel);

// Whether the host link offers a code; false for a code beyond the tables, as a file or the
// interface may hold.
bool HostBaudAllowed(int code);
bool HostCommAllowed(int code);

// Baud rate of a code; 9600 for a code beyond the table.
int32_t BaudRateOfCode(int code);
// The code of a baud rate; -1 when the rate is not in the table.
int BaudCodeOfRate(int32_t baud);
