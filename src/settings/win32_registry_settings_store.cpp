#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/win32_text.h"
#include "settings/registry_settings_store.h"

namespace {

// Qt's format keeps a text that begins with '@' with a second '@' in front of it, since '@'
// starts its own encodings of other value types.
std::wstring EscapedText(const std::string& text) {
    return (!text.empty() && text[0] == '@' ? L"@" : L"") + Wide(text);
}

std::string UnescapedText(const std::wstring& text) {
    return Narrow(text.rfind(L"@@", 0) == 0 ? text.substr(1) : text);
}

// A value as text: a REG_SZ as it is stored, a REG_DWORD or REG_QWORD in decimal.
std::optional<std::string> ReadValue(const std::string& key_path, const std::string& section,
                                     const std::string& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key_path + "\\" + section).c_str(), 0,
                      KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    const std::wstring name = Wide(key);
    DWORD type = 0;
    DWORD size = 0;
    std::optional<std::string> value;
    if (RegQueryValueExW(handle, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::vector<BYTE> data(size + sizeof(wchar_t), 0);
        if (RegQueryValueExW(handle, name.c_str(), nullptr, &type, data.data(), &size) ==
            ERROR_SUCCESS) {
            if ((type == REG_SZ || type == REG_EXPAND_SZ) && size >= sizeof(wchar_t)) {
                // The stored length counts the terminating zero, when there is one.
                std::wstring text(reinterpret_cast<const wchar_t*>(data.data()),
                                  size / sizeof(wchar_t));
                text.erase(text.find_last_not_of(L'\0') + 1);
                value = UnescapedText(text);
            } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
                value = std::string();
            } else if (type == REG_DWORD && size == sizeof(DWORD)) {
                value =
                    std::to_string(static_cast<int32_t>(*reinterpret_cast<DWORD*>(data.data())));
            } else if (type == REG_QWORD && size == sizeof(uint64_t)) {
                value =
                    std::to_string(static_cast<int64_t>(*reinterpret_cast<uint64_t*>(data.data())));
            }
        }
    }
    RegCloseKey(handle);
    return value;
}

void WriteValue(const std::string& key_path, const std::string& section, const std::string& key,
                DWORD type, const BYTE* data, DWORD size) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(key_path + "\\" + section).c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS) {
        return;
    }
    RegSetValueExW(handle, Wide(key).c_str(), 0, type, data, size);
    RegCloseKey(handle);
}

}  // namespace

CRegistry_Settings_Store::CRegistry_Settings_Store(std::string key_path)
    : key_path_(std::move(key_path)) {}

int CRegistry_Settings_Store::GetProfileInt(const std::string& section, const std::string& key,
                                            int default_value) const {
    const std::optional<std::string> value = ReadValue(key_path_, section, key);
    if (!value) {
        return default_value;
    }
    // As Qt reads a number from text: surrounding blanks allowed, nothing else.
    const char* text = value->c_str();
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t')) {
        ++end;
    }
    if (end == text || *end != '\0' || errno != 0 || number < INT32_MIN || number > INT32_MAX) {
        return default_value;
    }
    return static_cast<int>(number);
}

std::string CRegistry_Settings_Store::GetProfileString(const std::string& section,
                                                       const std::string& key,
                                                       const std::string& default_value) const {
    return ReadValue(key_path_, section, key).value_or(default_value);
}

void CRegistry_Settings_Store::WriteProfileInt(const std::string& section, const std::string& key,
                                               int value) {
    const DWORD data = static_cast<DWORD>(value);
    WriteValue(key_path_, section, key, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
               sizeof data);
}

void CRegistry_Settings_Store::WriteProfileString(const std::string& section,
                                                  const std::string& key,
                                                  const std::string& value) {
    const std::wstring text = EscapedText(value);
    WriteValue(key_path_, section, key, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
               static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

std::string CRegistry_Settings_Store::Location() const {
    return "HKEY_CURRENT_USER\\" + key_path_;
}
