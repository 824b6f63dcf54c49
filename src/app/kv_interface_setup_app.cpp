#include "app/kv_interface_setup_app.h"

#include <QCoreApplication>
#include <QDir>

#include "app/main_frame.h"
#include "app/qt_prompts.h"
#include "settings/qt_settings_store.h"
#include "view/kv_interface_setup_view.h"

std::string ProgramFolderOfExecutable() {
    const QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty()) {
        return {};
    }
    return QDir::toNativeSeparators(folder + QLatin1Char('/')).toStdString();
}

CKv_Interface_SetupApp::CKv_Interface_SetupApp()
    : own_settings_(std::make_unique<CQt_Settings_Store>()),
      own_prompts_(std::make_unique<CQt_Prompts>()),
      settings_(*own_settings_),
      prompts_(*own_prompts_),
      program_folder_(ProgramFolderOfExecutable()) {}

CKv_Interface_SetupApp::CKv_Interface_SetupApp(CSettings_Store& settings, CPrompts& prompts,
                                               std::string program_folder)
    : settings_(settings), prompts_(prompts), program_folder_(std::move(program_folder)) {}

CKv_Interface_SetupApp::~CKv_Interface_SetupApp() {
    frame_.reset();
    doc_.reset();
}

bool CKv_Interface_SetupApp::InitInstance(const QStringList& arguments) {
    // The record's layout is what files and the interface exchange byte for byte.
    if (sizeof(PARAM_KV) != kParamKvSize) {
        ShowFailure(prompts_, kRecordSizeMessage);
        return false;
    }
    doc_ = std::make_unique<CKv_Interface_SetupDoc>(prompts_, settings_);
    frame_ = std::make_unique<CMainFrame>(*doc_, program_folder_);
    if (auto* qt_prompts = dynamic_cast<CQt_Prompts*>(&prompts_)) {
        qt_prompts->SetParent(frame_.get());
    }

    // A file named on the command line is read before the form shows anything.
    if (arguments.size() > 1) {
        if (!doc_->OpenFile(arguments.at(1).toStdString())) {
            return false;
        }
    } else {
        doc_->OnNewDocument();
    }
    frame_->View()->OnInitialUpdate();
    frame_->PlaceOnWorkArea();
    frame_->RefreshTitle();
    frame_->UpdateCommandUi();
    frame_->show();
    // The window's frame is known once it is shown: place it again so that the frame, not
    // only the window inside it, fits the work area.
    frame_->PlaceOnWorkArea();
    return true;
}
