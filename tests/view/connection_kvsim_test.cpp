// The main window against kvsim, through the real driver, as a user would run it.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/main_frame.h"
#include "settings/qt_settings_store.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"
#include "support/background_process.h"
#include "support/only_port.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"
#include "view/kv_interface_setup_view.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ConnectionKvsim, FindReadAndSendThroughTheWindow) {
    CTemp_Dir dir;
    PARAM_KV held;
    ResetToDefaults(held, kModelKv8);
    held.start_channel = 3;
    NormalizeParams(held, kModelKv8);
    ASSERT_TRUE(WriteSetupFile(dir.File("held.vlmw_kv"), held));
    CBackground_Process kvsim;
    const std::string link = dir.File("kv");
    ASSERT_TRUE(kvsim.Start(KVSIM_PATH, {"--link", link, "--setup", dir.File("held.vlmw_kv")},
                            dir.File("kvsim.out")));
    ASSERT_TRUE(kvsim.WaitForPath(link)) << Slurp(dir.File("kvsim.out"));

    CQt_Settings_Store store(dir.File("settings.ini"));
    MakeTheOnlyPort(store, link);
    CScripted_Prompts prompts;
    CKv_Interface_SetupDoc doc(prompts, store);
    doc.OnNewDocument();
    CMainFrame frame(doc, "");
    frame.View()->OnInitialUpdate();
    frame.show();

    QTest::mouseClick(frame.View()->FindButton(), Qt::LeftButton);
    ASSERT_TRUE(frame.View()->IsConnected()) << ::testing::PrintToString(prompts.MessageTexts());
    EXPECT_EQ(frame.View()->StatusLine(0)->text(), "COM1 @ 9600-N-8-1");
    EXPECT_EQ(frame.View()->StatusLine(1)->text(), "KV8-00  (8+1 ports)");
    EXPECT_EQ(store.GetProfileInt("Settings", "ComPort", 0), 1);

    prompts.Answer(PromptAnswer::kOk);
    frame.RunCommand(Command::kReadSetup);
    EXPECT_EQ(prompts.MessageTexts().back(),
              "Setup parameters successfully read from the Kv8 interface.     ");
    EXPECT_EQ(std::memcmp(&doc.params, &held, sizeof held), 0);

    doc.params.host_baud_code = 4;  // 4800
    prompts.Answer(PromptAnswer::kOk);
    frame.RunCommand(Command::kSendSetup);
    EXPECT_EQ(prompts.MessageTexts().back(),
              "Setup parameters successfully sent to the Kv8 interface.     \n\n"
              "The Kv8 will be ready to use after it has completed a warm start.     ");
    EXPECT_EQ(frame.View()->StatusLine(0)->text(), "COM1 @ 4800-N-8-1");
    EXPECT_EQ(store.GetProfileInt("Settings", "BaudRate", 0), 4800);
    EXPECT_TRUE(prompts.ScriptUsed());
}

}  // namespace
