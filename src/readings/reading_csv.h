#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "readings/reading_decoder.h"
#include "readings/reading_log.h"

// Readings in a CSV file, as spreadsheets write one: a header, then a row per reading, each
// line ended by CR LF. The time is UTC in ISO form; the channel column holds the channel
// number, "?" or "raw"; the value column is empty without a value; the text is the packet in
// the notation.

// What a row says of one reading.
struct CsvReading {
    LogClock::time_point when;
    bool raw = false;
    int row = 0;      // 0: the text does not name its channel
    int channel = 0;  // the channel number of the row
    std::string_view value_text;
    std::string_view bytes;  // the whole packet
};

CsvReading CsvReadingOf(LogClock::time_point when, const DecodedPacket& packet);

// "time,channel,value,text"
std::string CsvHeader();
// One row, without its line end.
std::string CsvLine(const CsvReading& reading);
std::string CsvLine(LogClock::time_point when, const DecodedPacket& packet);

// The file: opened (created or emptied) with its header, then written row by row. A failure
// keeps the system's reason of the step that failed; later writes do nothing.
class CReading_Csv_File {
public:
    CReading_Csv_File() = default;
    ~CReading_Csv_File();
    CReading_Csv_File(const CReading_Csv_File&) = delete;
    CReading_Csv_File& operator=(const CReading_Csv_File&) = delete;

    bool Open(const std::string& path);
    bool Write(const CsvReading& reading);
    // Hands what was written to the system, so that a reader of the file sees it.
    bool Flush();
    // Closes the file; false when it or any write before failed.
    bool Close();
    bool IsOpen() const { return file_ != nullptr; }
    bool Failed() const { return error_ != 0; }
    // Why it failed, as the system says it ("No space left on device").
    std::string Reason() const;

private:
    bool PutLine(const std::string& line);
    bool Fail();

    std::FILE* file_ = nullptr;
    int error_ = 0;
};
