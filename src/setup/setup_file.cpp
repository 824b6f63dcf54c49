#include "setup/setup_file.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/atomic_file.h"

namespace {

constexpr uint16_t kFileHead = 16;
constexpr std::size_t kRecordOffset = 16;
constexpr char kEndMark[] = "End-of-file mark";
constexpr std::size_t kEndMarkSize = sizeof kEndMark - 1;
constexpr std::size_t kEndMarkOffset = kSetupFileSize - kEndMarkSize;
static_assert(kEndMarkOffset == 1680);

std::string MessageWithPath(const char* text, const std::string& path) {
    return std::string(text) + "\n\n" + path + "     ";
}

}  // namespace

SetupFileImage EncodeSetupFile(const PARAM_KV& record) {
    SetupFileImage image{};
    image[0] = kFileHead & 0xFF;
    image[1] = kFileHead >> 8;
    std::memcpy(image.data() + kRecordOffset, &record, sizeof record);
    std::memcpy(image.data() + kEndMarkOffset, kEndMark, kEndMarkSize);
    return image;
}

bool DecodeSetupFile(const uint8_t* data, std::size_t size, PARAM_KV& record) {
    if (size != kSetupFileSize) {
        return false;
    }
    const unsigned head = data[0] | (data[1] << 8);
    if (head != kFileHead || std::memcmp(data + kEndMarkOffset, kEndMark, kEndMarkSize) != 0) {
        return false;
    }
    std::memcpy(&record, data + kRecordOffset, sizeof record);
    return true;
}

SetupReadResult ReadSetupFile(const std::string& path, PARAM_KV& record) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, kSetupFileSize + 1, bytes)) {
        return SetupReadResult::kCannotOpen;
    }
    return DecodeSetupFile(bytes.data(), bytes.size(), record) ? SetupReadResult::kAccepted
                                                               : SetupReadResult::kInvalid;
}

bool WriteSetupFile(const std::string& path, const PARAM_KV& record) {
    const SetupFileImage image = EncodeSetupFile(record);
    return ReplaceFileContents(path, image.data(), image.size());
}

std::string SaveFailedMessage(const std::string& path) {
    return MessageWithPath("Unable to save the Tallwyn Kv setup parameters in the file:     ",
                           path);
}

std::string OpenFailedMessage(const std::string& path) {
    return MessageWithPath("Unable to open the Tallwyn Kv setup parameters in the file:     ",
                           path);
}

std::string InvalidFileMessage(const std::string& path) {
    return MessageWithPath("Invalid Tallwyn Kv setup file:     ", path);
}
