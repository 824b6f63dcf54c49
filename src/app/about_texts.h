#pragma once

#include <optional>
#include <string>

// What the About box and the web page command show of the program and its maker.
inline constexpr const char* kAboutTitle = "About Tallwyn Kv Setup";
inline constexpr const char* kProductLine = "Tallwyn Kv Interface Setup";
inline constexpr const char* kProgramVersion = "1.1.0.11";
inline constexpr const char* kReleaseDate = "June 19, 2013";
inline constexpr const char* kRightsNotice =
    "Copyright (C) 2006-2013 Velmorrow Systems. All rights reserved.";
inline constexpr const char* kPurposeLine =
    "This setup utility is for use with the Tallwyn Kv Interface.\n";
inline constexpr const char* kContactHeading = "How to contact Velmorrow:";
inline constexpr const char* kMakerWebHost = "www.velmorrowsystems.com";
inline constexpr const char* kMakerHomePage = "http://www.velmorrowsystems.com";
inline constexpr const char* kMailSubject = "?Subject=Tallwyn Wireless System";

struct ContactLine {
    const char* label;
    const char* value;
};
inline constexpr ContactLine kContactLines[] = {
    {"Phone:", "+1 (802) 555-0143"},
    {"FAX:", "+1 (802) 555-0144"},
    {"Web:", kMakerWebHost},
    {"Email:", "mailto:support@velmorrowsystems.com"},
    {"Email:", "mailto:sales@velmorrowsystems.com"},
    {"Hours:", "Monday to Friday, 8:00 AM to 5:00 PM Eastern Time"},
    {"Address:", "Velmorrow Systems, 41 Quarry Road, Barre, VT 05641, USA"},
};

// The build's own version, shown beside the "Version" line when that line names another one:
// "(this build: 1.2.0)". Nothing when they are the same.
std::optional<std::string> BuildVersionNote(const std::string& build_version);

// Where a link of the About box leads: a mail link gets the subject, the maker's web host gets
// "http://" in front; anything else leads nowhere.
std::optional<std::string> AboutLinkTarget(const std::string& link);
