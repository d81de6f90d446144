// The development setting's debug keys against the local server: S and L ask for a snapshot
// name and send "SaveAccount" / "ReplaceAccount" with the toasts of each outcome; R opens a
// new debug menu; F1 prints the texture cache; H's help text names the keys that work.
#include "core/startup.h"
#include "devtools/game_scene.h"
#include "login_test_support.h"
#include "platform/render/texture.h"
#include "ui/common_dialogs.h"

namespace logintest {
namespace {

class DebugKeysTest : public LoginTest {
 protected:
  /// Presses and releases `key` (through the installed key listener), types `name` into the
  /// dialog it opened and confirms.
  void snapshot(tw::KeyCode key, const char* dialogName, const std::string& name) {
    director()->dispatch(tw::InputEvent::keyEvent(tw::InputEvent::Type::KeyPressed, key));
    EXPECT_EQ(director()->getRunningScene()->getChildByName(dialogName), nullptr);
    director()->dispatch(tw::InputEvent::keyEvent(tw::InputEvent::Type::KeyReleased, key));
    auto* dialog = dynamic_cast<CommonInputDialogLayer*>(
        director()->getRunningScene()->getChildByName(dialogName));
    ASSERT_NE(dialog, nullptr);
    director()->step(0.5f);
    dialog->textField()->setString(name);
    tapOn(tw::ui::Widget::find(dialog, "Button_confirm"));
    settle();
  }
  std::vector<std::string> toastTexts() const {
    std::vector<std::string> out;
    for (const auto& t : ui->toasts) out.push_back(t.text);
    return out;
  }
};

TEST_F(DebugKeysTest, SaveAndLoadReachTheServerWithTheirToasts) {
  startServer(false);
  GAME_SERVER_URL = server->baseUrl(Channel::Game);
  director()->runWithScene(tw::Scene::create());
  director()->step(1.f / 60);
  installDebugKeys();
  struct Case {
    const char* what;
    tw::KeyCode key;
    const char* dialog;
    const char* request;
    bool refuse;
    std::vector<std::string> toasts;
  };
  const Case cases[] = {
      {"save", tw::KeyCode::S, "SaveAccountDialog", "SaveAccount", false, {"存档成功"}},
      {"save refused", tw::KeyCode::S, "SaveAccountDialog", "SaveAccount", true,
       {"不行", "存档失败"}},
      {"load", tw::KeyCode::L, "ReplaceAccountDialog", "ReplaceAccount", false,
       {"读档成功，请立即重启游戏"}},
      {"load refused", tw::KeyCode::L, "ReplaceAccountDialog", "ReplaceAccount", true,
       {"不行", "读档失败"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui->toasts.clear();
    server->clearRequests();
    if (c.refuse) server->refuse(c.request, 9, "不行");
    snapshot(c.key, c.dialog, "slot-7");
    const auto sent = server->requests(c.request);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].channel, Channel::Game);
    EXPECT_EQ(sent[0].body["accountName"], "slot-7");
    EXPECT_EQ(toastTexts(), c.toasts);
    EXPECT_EQ(director()->getRunningScene()->getChildByName(c.dialog), nullptr);
  }
  // An empty name sends nothing and the dialog stays for a name.
  server->clearRequests();
  snapshot(tw::KeyCode::S, "SaveAccountDialog", "");
  EXPECT_TRUE(server->requests().empty());
  auto* dialog = dynamic_cast<CommonInputDialogLayer*>(
      director()->getRunningScene()->getChildByName("SaveAccountDialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->textField()->getPlaceHolder(), "请输入存档名");
  EXPECT_EQ(dialog->title_text, "保存当前进度");
  EXPECT_EQ(dialog->confirm_text, "ok");
  EXPECT_EQ(dialog->cancel_text, "cancel");
}

TEST_F(DebugKeysTest, MenuTexturesAndHelp) {
  startServer(false);
  director()->runWithScene(tw::Scene::create());
  ASSERT_TRUE(handleDebugKey(tw::KeyCode::R));
  director()->step(1.f / 60);
  EXPECT_EQ(runningName(), "GameScene");
  auto* first = director()->getRunningScene();
  ASSERT_TRUE(handleDebugKey(tw::KeyCode::R));  // a new menu each time
  director()->step(1.f / 60);
  EXPECT_NE(director()->getRunningScene(), first);
  settle();

  testing::internal::CaptureStdout();
  ASSERT_TRUE(handleDebugKey(tw::KeyCode::F1));
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, tw::TextureCache::getInstance().getCachedTextureInfo() + "\n");

  ASSERT_TRUE(handleDebugKey(tw::KeyCode::H));
  ASSERT_EQ(ui->toasts.size(), 1u);
  EXPECT_EQ(ui->toasts[0].mode, "1");
  const std::string help = ui->toasts[0].text;
  EXPECT_NE(help.find("键盘-数字0    暂停"), std::string::npos);  // the key that pauses
  EXPECT_EQ(help.find("数字5"), std::string::npos);
  EXPECT_FALSE(handleDebugKey(tw::KeyCode::Digit5));
}

}  // namespace
}  // namespace logintest
