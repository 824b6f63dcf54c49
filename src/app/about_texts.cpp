#include "app/about_texts.h"

std::optional<std::string> BuildVersionNote(const std::string& build_version) {
    if (build_version == kProgramVersion) {
        return std::nullopt;
    }
    return "(this build: " + build_version + ")";
}

std::optional<std::string> AboutLinkTarget(const std::string& link) {
    if (link.find("mailto:") != std::string::npos) {
        return link + kMailSubject;
    }
    if (link.find(kMakerWebHost) != std::string::npos) {
        return "http://" + link;
    }
    return std::nullopt;
}
