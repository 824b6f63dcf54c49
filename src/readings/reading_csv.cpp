#include "readings/reading_csv.h"

#include <cerrno>
#include <cstring>

#include "setup/control_notation.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A CSV field: quoted when it holds a comma, a quote mark or a line break.
std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

CsvReading CsvReadingOf(LogClock::time_point when, const DecodedPacket& packet) {
    return CsvReading{when,           packet.raw,        packet.row,
                      packet.channel, packet.value_text, packet.bytes};
}

std::string CsvHeader() {
    return "time,channel,value,text";
}

std::string CsvLine(const CsvReading& reading) {
    const std::string channel = reading.raw        ? "raw"
                                : reading.row == 0 ? "?"
                                                   : std::to_string(reading.channel);
    return IsoTimestamp(reading.when) + "," + channel + "," + CsvField(reading.value_text) + "," +
           CsvField(EncodeControlText(reading.bytes));
}

std::string CsvLine(LogClock::time_point when, const DecodedPacket& packet) {
    return CsvLine(CsvReadingOf(when, packet));
}

CReading_Csv_File::~CReading_Csv_File() {
    Close();
}

bool CReading_Csv_File::Open(const std::string& path) {
    Close();
    error_ = 0;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        return Fail();
    }
    return PutLine(CsvHeader());
}

bool CReading_Csv_File::Write(const CsvReading& reading) {
    return PutLine(CsvLine(reading));
}

bool CReading_Csv_File::PutLine(const std::string& line) {
    if (file_ == nullptr || error_ != 0) {
        return false;
    }
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
        std::fwrite(kLineEnd.data(), 1, kLineEnd.size(), file_) != kLineEnd.size()) {
        return Fail();
    }
    return true;
}

bool CReading_Csv_File::Flush() {
    if (file_ == nullptr || error_ != 0) {
        return false;
    }
    return std::fflush(file_) == 0 || Fail();
}

bool CReading_Csv_File::Close() {
    if (file_ != nullptr) {
        const int closed = std::fclose(file_);
        file_ = nullptr;
        if (closed != 0 && error_ == 0) {
            Fail();
        }
    }
    return error_ == 0;
}

bool CReading_Csv_File::Fail() {
    if (error_ == 0) {
        error_ = errno != 0 ? errno : EIO;
    }
    return false;
}

std::string CReading_Csv_File::Reason() const {
    return error_ != 0 ? std::strerror(error_) : std::string();
}
