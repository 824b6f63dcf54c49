#pragma once

#include <QStringList>
#include <memory>
#include <string>

#include "setup/kv_interface_setup_doc.h"
#include "setup/prompts.h"
#include "setup/settings_store.h"

class CMainFrame;

inline constexpr const char* kRecordSizeMessage =
    "Invlaid PARAM_KV structure size.     \nProgram will be terminated.";

// The application: start-up in the order the program has always followed, then the one
// document with its main window and form.
class CKv_Interface_SetupApp {
public:
    // The program's own settings store and message boxes.
    CKv_Interface_SetupApp();
    // Given ones, for tests; the program folder is where the serial test program and the
    // user's guide are looked for.
    CKv_Interface_SetupApp(CSettings_Store& settings, CPrompts& prompts,
                           std::string program_folder);
    ~CKv_Interface_SetupApp();

    // Start-up with the program's arguments (the first is the program itself). False when the
    // program is to end at once, e.g. because the setup file it was given was rejected.
    bool InitInstance(const QStringList& arguments);

    CKv_Interface_SetupDoc* Doc() const { return doc_.get(); }
    CMainFrame* Frame() const { return frame_.get(); }
    const std::string& ProgramFolder() const { return program_folder_; }

private:
    std::unique_ptr<CSettings_Store> own_settings_;
    std::unique_ptr<CPrompts> own_prompts_;
    CSettings_Store& settings_;
    CPrompts& prompts_;
    std::string program_folder_;
    std::unique_ptr<CKv_Interface_SetupDoc> doc_;
    std::unique_ptr<CMainFrame> frame_;
};

// The folder of the running program with a trailing separator.
std::string ProgramFolderOfExecutable();
