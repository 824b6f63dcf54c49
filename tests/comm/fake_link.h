/*
 * Provides two test doubles. CFake_Link acts as a single interface that answers on one set of port
 * settings, and CRecording_Feedback keeps what a user would be shown. A test sets the public
 * fields beforehand and reads them afterwards. Every link call appends its name to calls.
 * Identify, ReadSetup and SendSetup also reset last_fault through Outcome, so LastFault reflects
 * only the latest of those three. The feedback counts pumps and reports a cancel on exactly one of
 * them.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "comm/connection_feedback.h"
#include "comm/kv_link.h"

// An interface of one model at one host link on one port, with everything asked of it kept.
class CFake_Link : public CKv_Link {
public:
    // The only settings that identify, read and send accept, compared whole with ==: port 2, 19200
    // baud, even parity, 7 data bits, 1 stop bit.
    PortSettings at{2, 19200, 'E', 7, 1};
    int model = kModelKv8;
    // When false, every Identify fails whatever the settings and model.
    bool attached = true;
    BannerValues banner{"KV8-00", "  1.07", "  2024-03-01", "00123"};
    bool read_ok = true;
    // Copied into the caller's image by a successful ReadSetup only.
    SetupImage image{};
    bool send_ok = true;
    // The reason a failed exchange on a port gives; no reply for a port not named here.
    std::map<int, SerialFault> faults;
    SerialFault last_fault;

    std::vector<PortSettings> identified;  // every Identify, in order
    std::vector<std::string> calls;        // "release", "identify", "banner", "read", ...
    // Stored before the settings are checked, so it holds the last image offered even when that
    // send failed.
    SetupImage sent{};

    bool Identify(const PortSettings& settings, int asked_model) override {
        identified.push_back(settings);
        calls.push_back("identify");
        // Needs all three: attached, exactly the settings in at, and the asked model equal to
        // model.
        const bool found = attached && settings == at && asked_model == model;
        Outcome(found, settings.port);
        return found;
    }
    BannerValues ReadBanner() override {
        calls.push_back("banner");
        return banner;
    }
    bool ReadSetup(const PortSettings& settings, SetupImage& out) override {
        calls.push_back("read");
        // A failed read leaves out as it was.
        if (!(settings == at) || !read_ok) {
            Outcome(false, settings.port);
            return false;
        }
        Outcome(true, settings.port);
        out = image;
        return true;
    }
    bool SendSetup(const PortSettings& settings, const SetupImage& in) override {
        calls.push_back("send");
        sent = in;
        const bool accepted = settings == at && send_ok;
        Outcome(accepted, settings.port);
        return accepted;
    }
    SerialFault LastFault() const override { return last_fault; }
    void ReleasePort() override { calls.push_back("release"); }
    void ResumePort() override { calls.push_back("resume"); }

private:
    // Clears the fault first so a success leaves none. A failure takes the fault given for that
    // port in faults, or else a no-reply at the identify step, even when a read or send failed.
    void Outcome(bool done, int port) {
        last_fault = SerialFault{};
        if (!done) {
            const auto given = faults.find(port);
            last_fault = given != faults.end()
                             ? given->second
                             : MakeFault(SerialFaultKind::kNoReply, SerialStep::kIdentify);
        }
    }
};

// Records what the user would see; presses Cancel after a given number of pumps.
class CRecording_Feedback : public CConnection_Feedback {
public:
    // Pumps start at zero and only grow, so -1 never matches and nothing is cancelled by default.
    // With 3, only the third pump returns true.
    int cancel_after_pumps = -1;
    int waits = 0;  // nesting depth of the wait cursor
    int max_waits = 0;
    std::vector<std::string> messages;
    std::vector<MessageIcon> icons;
    std::vector<std::string> details;
    std::vector<std::string> remarks;
    std::vector<std::string> progress_lines;
    std::vector<int> percents;
    std::string top_line;
    int opened = 0;
    int closed = 0;
    int pumps = 0;

    // Keeps the deepest nesting reached: Begin, Begin, End leaves waits at 1 and max_waits at 2.
    void BeginWait() override { max_waits = std::max(max_waits, ++waits); }
    void EndWait() override { --waits; }
    void ShowMessage(const std::string& text, MessageIcon icon,
                     const std::string& detail_text) override {
        messages.push_back(text);
        icons.push_back(icon);
        details.push_back(detail_text);
    }
    void ShowRemark(const std::string& text) override { remarks.push_back(text); }
    void OpenProgress(const std::string& line) override {
        top_line = line;
        ++opened;
    }
    void SetProgressLine(const std::string& line) override { progress_lines.push_back(line); }
    void SetProgress(int done, int total) override {
        // Stores the percent computed by ProgressPercent rather than the raw counts.
        percents.push_back(ProgressPercent(done, total));
    }
    bool PumpAndCheckCancel() override { return ++pumps == cancel_after_pumps; }
    void CloseProgress() override { ++closed; }
};
