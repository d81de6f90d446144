// The settings pop-up over the login fixture and the local server (shipped res/): what it
// shows (name, id, contact lines with the chat group of the settings, version), the head image
// from the update folder, renaming (an empty entry sends nothing; refusals and missing replies
// keep the old name), and the music switch.
#include <fstream>

#include "core/global_vars.h"
#include "hub/head_image.h"
#include "hub/hub_settings.h"
#include "hub/setting_layer.h"
#include "popup_test_support.h"
#include "platform/audio/audio.h"

namespace popuptest {
namespace {

// Fixture for the settings pop-up. The settings and VERSION it changes are globals, so fixed
// values go in before a test opens the layer, and the settings are copied first to be put back
// afterwards.
class SettingTest : public HubPopupTest {
 protected:
  // The base set-up runs first, as the server used at the end of this method is not made here. The
  // default answer to SetMusic is status 0, a success; tests that want a refusal or a failure add
  // it on top.
  void SetUp() override {
    HubPopupTest::SetUp();
    savedSettings = hubSettings();
    hubSettings().chatGroupNumber = "123456789";
    VERSION = "0.0.1";
    server->setReply("SetMusic", json{{"status", 0}});
  }
  void TearDown() override {
    hubSettings() = savedSettings;
    HubPopupTest::TearDown();
  }
  // Steps one short frame after asking for the pop-up, then looks it up by type. The result is
  // null when no such layer is up, so callers assert on it before use.
  SettingLayer* open() {
    hubpopups::openSettings(host);
    step(0.05f);
    return popup<SettingLayer>();
  }
  // Null once the dialog is closed, which the tests use as their check that it has gone.
  CommonInputDialogLayer* renameDialog(SettingLayer* s) {
    return dynamic_cast<CommonInputDialogLayer*>(s->getChildByName("RenameDialog"));
  }
  /// Opens the rename dialog, types `name` and confirms.
  void renameTo(SettingLayer* s, const std::string& name) {
    // An ASSERT here ends only this helper, not the calling test. The caller must also have closed
    // any earlier dialog, since the name button is tapped afresh.
    tapOn(tw::ui::find(s->layoutRoot(), "Button_change_name"));
    auto* d = renameDialog(s);
    ASSERT_TRUE(d);
    d->textField()->setString(name);
    tapOn(tw::ui::find(d->layoutRoot(), "Button_confirm"));
  }
  std::string nameShown(SettingLayer* s) { return textOf(tw::ui::find(s->layoutRoot(), "Panel_name"), "Label_value"); }
  HubSettings savedSettings;
};

TEST_F(SettingTest, ShowsThePlayerTheContactLinesAndTheVersion) {
  tw::ui::LookupCollector lookups;
  auto* s = open();
  ASSERT_TRUE(s);
  auto* root = s->layoutRoot();
  EXPECT_EQ(nameShown(s), player->nickName);
  EXPECT_EQ(textOf(tw::ui::find(root, "Panel_id"), "Label_value"), "115");
  EXPECT_EQ(textOf(tw::ui::find(root, "Panel_weibo"), "Label_text"), "Brightmoor");
  EXPECT_EQ(textOf(tw::ui::find(root, "Panel_weixin"), "Label_text"), "morrowvane");
  EXPECT_EQ(textOf(tw::ui::find(root, "Panel_qq"), "Label_text"), "QQ群：123456789");
  EXPECT_EQ(textOf(tw::ui::find(root, "Panel_company"), "Label_version"), "版本号：0.0.1");
  auto* music = tw::ui::find<tw::ui::ImageView>(tw::ui::find(root, "Panel_music"), "Image_switch");
  auto* sound = tw::ui::find<tw::ui::ImageView>(tw::ui::find(root, "Panel_sound"), "Image_switch");
  // The expected picture is taken from the player's own flag, so the check holds whichever way the
  // fixture has the switches.
  EXPECT_EQ(music->getTextureFile(), player->musicOn ? SettingLayer::kSwitchOn : SettingLayer::kSwitchOff);
  EXPECT_EQ(sound->getTextureFile(), player->soundOn ? SettingLayer::kSwitchOn : SettingLayer::kSwitchOff);
  // No head image on the device: the portrait keeps the layout's own picture.
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(root, "Image_portrait")->getTextureFile(), "ui/common/none.png");
  // The update folder is made and joined to the search path.
  EXPECT_TRUE(std::filesystem::is_directory(writable.path() + "/update"));
  shot("setting.png");
  // Clears the sounds made while opening, so that the list holds just the two taps below.
  sounds.clear();
  tapOn(tw::ui::find(root, "Button_developer"));
  tapOn(tw::ui::find(root, "Button_share"));
  EXPECT_EQ(sounds, (std::vector<std::string>{"sound/ui/clickBotton1.wav", "sound/ui/clickBotton1.wav"}));
  // Waits for any traffic to finish first; an empty request list checked at once could miss a late
  // request.
  ASSERT_TRUE(settle());
  EXPECT_TRUE(server->requests().empty()) << "the two buttons do nothing else";
  tapOn(tw::ui::find(root, "Button_close"));
  EXPECT_EQ(popup<SettingLayer>(), nullptr);
  // The message is evaluated only on failure, so front() is not reached on an empty list.
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
}

TEST_F(SettingTest, AHeadImageOnDiskIsShownAt86Points) {
  // Borrows the bytes of a shipped picture as a valid PNG. The folder and file must exist before
  // open(), because the portrait is checked straight after it.
  const std::string png = tw::Files::instance().readText("ui/common/r1f.png");
  ASSERT_FALSE(png.empty());
  std::filesystem::create_directories(writable.path() + "/update");
  // The temporary stream closes at the end of the statement, so the file is complete when the
  // layer reads it.
  std::ofstream(writable.path() + "/update/headImage.png", std::ios::binary) << png;
  auto* s = open();
  ASSERT_TRUE(s);
  auto* portrait = tw::ui::find<tw::ui::ImageView>(s->layoutRoot(), "Image_portrait");
  EXPECT_EQ(portrait->getTextureFile(), headimage::headImagePath());
  EXPECT_EQ(portrait->getAnchorPoint(), (tw::Vec2{0, 0}));
  const tw::Size size = portrait->getImageSize();
  // The size on screen is image size times scale, with each axis checked by itself: a picture 43
  // wide would need a scale of 2 to reach 86.
  EXPECT_FLOAT_EQ(size.width * portrait->getScaleX(), 86);
  EXPECT_FLOAT_EQ(size.height * portrait->getScaleY(), 86);
}

TEST_F(SettingTest, RenamingSendsOnlyATypedNameAndKeepsTheOldOneOnFailure) {
  auto* s = open();
  ASSERT_TRUE(s);
  // A copy, since the model's name changes in the last part.
  const std::string old = player->nickName;

  // Empty: the dialog's toast, it stays open, nothing is sent.
  renameTo(s, "");
  ASSERT_TRUE(settle());
  EXPECT_EQ(toastText(), "请输入新名字");
  EXPECT_TRUE(renameDialog(s));
  EXPECT_TRUE(server->requests("role.ChangeName").empty());
  dropToasts();
  // The empty entry left the dialog open, so it is cancelled before renameTo opens the next one.
  tapOn(tw::ui::find(renameDialog(s)->layoutRoot(), "Button_cancel"));
  EXPECT_FALSE(renameDialog(s));

  // Refused, then no reply: the old name stays on screen and in the model.
  server->refuse("role.ChangeName", 1, "名字已被使用");
  renameTo(s, "大橘");
  ASSERT_TRUE(pumpUntil([&] { return toastText() == "名字已被使用"; }));
  ASSERT_TRUE(settle());
  EXPECT_FALSE(renameDialog(s));
  dropToasts();
  server->fail("role.ChangeName", tw::localserver::Failure::Http500, 1);
  renameTo(s, "大橘");
  // Gives up the retry offered after the failed reply, so that the old name can be checked and the
  // next rename can start.
  cancelRetry();
  EXPECT_EQ(player->nickName, old);
  EXPECT_EQ(nameShown(s), old);

  // Accepted: the name as typed.
  renameTo(s, " 大橘 ");
  // The blanks at both ends show that the name is not trimmed on its way to the server, the model
  // or the label.
  ASSERT_TRUE(pumpUntil([&] { return player->nickName != old; }));
  EXPECT_EQ(server->requests("role.ChangeName").back().body.value("name", ""), " 大橘 ");
  EXPECT_EQ(player->nickName, " 大橘 ");
  EXPECT_EQ(nameShown(s), " 大橘 ");
}

TEST_F(SettingTest, MusicSwitchFollowsTheServer) {
  player->musicOn = true;
  // A known volume other than 0 makes a wrongly applied mute visible after the two failed
  // attempts.
  tw::Audio::instance().setMusicVolume(0.8f);
  auto* s = open();
  ASSERT_TRUE(s);
  auto* music = tw::ui::find<tw::ui::ImageView>(tw::ui::find(s->layoutRoot(), "Panel_music"), "Image_switch");
  EXPECT_EQ(music->getTextureFile(), SettingLayer::kSwitchOn);

  server->refuse("SetMusic", 1, "稍后再试");
  sounds.clear();
  tapOn(music);
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/clickBotton1.wav"});
  ASSERT_TRUE(pumpUntil([&] { return toastText() == "稍后再试"; }));
  ASSERT_TRUE(settle());
  dropToasts();
  server->fail("SetMusic", tw::localserver::Failure::Http500, 1);
  tapOn(music);
  cancelRetry();
  EXPECT_TRUE(player->musicOn);
  EXPECT_FLOAT_EQ(tw::Audio::instance().musicVolume(), 0.8f);
  EXPECT_EQ(music->getTextureFile(), SettingLayer::kSwitchOn);

  // With the refusal and the failure used up, the status 0 answer from SetUp applies, and flag,
  // volume and picture change together.
  tapOn(music);
  ASSERT_TRUE(pumpUntil([&] { return !player->musicOn; }));
  ASSERT_TRUE(settle());
  // The default of true makes a request without the field fail the check.
  EXPECT_EQ(server->requests("SetMusic").back().body.value("musicOn", true), false);
  EXPECT_FLOAT_EQ(tw::Audio::instance().musicVolume(), 0.f);
  EXPECT_EQ(music->getTextureFile(), SettingLayer::kSwitchOff);
  // The audio object is shared by the whole process, so a volume left at 0 would carry over into
  // later tests.
  tw::Audio::instance().setMusicVolume(0.8f);
}

}  // namespace
}  // namespace popuptest
