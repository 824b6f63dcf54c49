#include <cstring>

#include "comm/kv_connection.h"
#include "setup/code_tables.h"
#include "setup/param_ops.h"

namespace {

SetupImage ImageOf(const PARAM_KV& record) {
    SetupImage image;
    std::memcpy(image.data(), &record, image.size());
    return image;
}

}  // namespace

TransferResult CKv_Connection::ReadParameters(int model, PARAM_KV& record,
                                              const std::function<void()>& show_record) {
    const TransferResult result = ReadInterfaceSetup(model, record, show_record);
    if (result == TransferResult::kDone) {
        feedback_.ShowMessage(
            WithModel("Setup parameters successfully read from the %s interface.     ", model),
            MessageIcon::kInformation, "");
    }
    return result;
}

TransferResult CKv_Connection::ReadInterfaceSetup(int model, PARAM_KV& record,
                                                  const std::function<void()>& show_record) {
    if (!Find(model)) {
        return TransferResult::kNotFound;
    }
    bool read = false;
    SetupImage image{};
    {
        CWait_Cursor wait(feedback_);
        link_.ReleasePort();
        read = link_.ReadSetup(settings_.port, image);
        if (read) {
            static_assert(sizeof(PARAM_KV) == std::tuple_size_v<SetupImage>);
            std::memcpy(&record, image.data(), image.size());
            if (show_record) {
                show_record();
            }
        }
        link_.ResumePort();
    }
    if (!read) {
        feedback_.ShowMessage(
            WithModel("Unable to read the setup parameters from the %s interface.     ", model),
            MessageIcon::kExclamation, ExchangeFailureDetails());
        return TransferResult::kFailed;
    }
    return TransferResult::kDone;
}

TransferResult CKv_Connection::SendParameters(int model, PARAM_KV& record) {
    if (!Find(model)) {
        return TransferResult::kNotFound;
    }
    bool sent = false;
    {
        CWait_Cursor wait(feedback_);
        NormalizeParams(record, model);
        link_.ReleasePort();
        sent = link_.SendSetup(settings_.port, ImageOf(record));
        link_.ResumePort();
        if (sent) {
            // The interface warm-starts at the host link the record names: follow it there.
            const PortSettings host =
                CodesToPortSettings(record.host_baud_code, record.host_comm_code);
            settings_.port.baud = host.baud;
            settings_.port.parity = host.parity;
            settings_.port.data_bits = host.data_bits;
            settings_.port.stop_bits = host.stop_bits;
            settings_.baud_code = record.host_baud_code;
            settings_.comm_code = record.host_comm_code;
            status_.communications = "COM" + std::to_string(settings_.port.port) + " @ " +
                                     BaudText(record.host_baud_code) + "-" +
                                     CommText(record.host_comm_code);
            RememberLineSettings(store_, settings_);
        }
    }
    if (!sent) {
        feedback_.ShowMessage(
            WithModel("Unable to send the setup parameters to the %s interface.     ", model),
            MessageIcon::kExclamation, SendFailureDetails());
        return TransferResult::kFailed;
    }
    feedback_.ShowMessage(
        WithModel("Setup parameters successfully sent to the %s interface.     ", model) + "\n\n" +
            WithModel("The %s will be ready to use after it has completed a warm start.     ",
                      model),
        MessageIcon::kInformation, "");
    return TransferResult::kDone;
}
