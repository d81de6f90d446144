// The update check: the version table, the panels it opens, and a real archive fetched from
// the local server, unpacked into the writable "update" folder and recorded, so the next
// check does not fetch it again.
#include <zip.h>

#include <fstream>

#include "core/check_update.h"
#include "login_test_support.h"
#include "platform/net/update.h"

namespace logintest {
namespace {

TEST(UpdateDecision, VersionTable) {
  struct Case {
    const char* installed;
    json reply;
    bool needUpdate;
    UpdateAction action;
  };
  const Case cases[] = {
      {"0.0.1", "0.0.1~http://h/u/", true, UpdateAction::None},  // the version part is compared
      {"0.0.1", "0.0.1", true, UpdateAction::None},
      {"0.0.1", "0.0.2~http://h/u/", true, UpdateAction::Download},
      {"0.0.1", "0.1.0~https://h/u/", true, UpdateAction::Download},
      {"1.4.2", "2.0.0~http://h/u/", true, UpdateAction::FullPackage},
      {"2.0.0", "1.9.9~http://h/u/", true, UpdateAction::Download},
      {"0.0.1", "0.0.2~http://h/u/", false, UpdateAction::None},
      {"0.0.1", "abc~http://h/u/", true, UpdateAction::None},
      {"0.0.1", "0.0.2~ftp://h/u/", true, UpdateAction::None},
      {"0.0.1", "0.0.2", true, UpdateAction::None},  // no address to fetch from
      {"0.0.1", "", true, UpdateAction::None},
      {"0.0.1", "~~~", true, UpdateAction::None},
      {"0.0.1", json{{"status", 0}}, true, UpdateAction::None},
      {"0.0.1", 2, true, UpdateAction::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.installed + std::string(" vs ") + c.reply.dump());
    EXPECT_EQ(decideUpdate(c.installed, parseVersionReply(c.reply), c.needUpdate), c.action);
  }
  EXPECT_EQ(updateArchiveUrl("http://h/u/", "0.0.1"), "http://h/u/update_0.0.1.zip");
  EXPECT_EQ(majorVersion("12.3"), 12);
  EXPECT_EQ(majorVersion("x.3"), std::nullopt);
}

class UpdateCheckTest : public LoginTest {
 protected:
  /// A world folder: the default world's files and an updates folder with one archive.
  std::string makeWorld(const std::string& archiveName) {
    const auto world = tmp / "world";
    std::filesystem::create_directories(world / "updates");
    for (const auto& e : std::filesystem::directory_iterator(tw::localserver::defaultWorldDir())) {
      if (e.is_regular_file()) std::filesystem::copy_file(e.path(), world / e.path().filename());
    }
    int err = 0;
    zip_t* z = zip_open((world / "updates" / archiveName).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(z, nullptr);
    static const char kText[] = "from the update";
    zip_source_t* src = zip_source_buffer(z, kText, sizeof kText - 1, 0);
    zip_file_add(z, "res/ui/update_probe.txt", src, ZIP_FL_OVERWRITE);
    EXPECT_EQ(zip_close(z), 0);
    return world.string();
  }
};

TEST_F(UpdateCheckTest, ArchiveIsUnpackedRecordedAndNotFetchedAgain) {
  startServer(true, makeWorld("update_0.0.1.zip"));
  server->setReply("GetNextGameVersion", "0.0.2~" + server->updateBaseUrl());
  VERSION.clear();
  auto scene = startTitle();
  ASSERT_TRUE(runUntil([&] { return scene->getChildByName("SystemNotice") != nullptr; }));
  EXPECT_EQ(storage->getText(kVersionKey), "0.0.2");
  EXPECT_EQ(VERSION, "0.0.2");
  EXPECT_TRUE(std::filesystem::exists(tmp / "update" / "res" / "ui" / "update_probe.txt"));
  EXPECT_FALSE(tw::ui::find(scene->root(), "pnl_game_update")->isVisible());
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(scene->root(), "lbl_progress")->getString(), "100%");
  const auto checks = server->requests("GetNextGameVersion");
  ASSERT_EQ(checks.size(), 2u);  // checked again after the unpack, with the new version
  EXPECT_EQ(checks[0].body["clientVersion"], "0.0.1");
  EXPECT_EQ(checks[1].body["clientVersion"], "0.0.2");
  EXPECT_EQ(UPDATE_HOTUPDATE_DOWNLOADURL, server->updateBaseUrl());
  // The updates folder itself now ends the search path.
  EXPECT_EQ(tw::Files::instance().searchPaths().back(), (tmp / "update").string() + "/");

  // The next start: the stored version is installed, nothing is downloaded.
  std::filesystem::remove(tmp / "world" / "updates" / "update_0.0.1.zip");
  director()->reset();
  VERSION = DEFAULT_VERSION;
  auto again = startTitle();
  ASSERT_TRUE(runUntil([&] { return again->getChildByName("SystemNotice") != nullptr; }));
  EXPECT_EQ(again->downloader(), nullptr);
  EXPECT_EQ(server->requests("GetNextGameVersion").back().body["clientVersion"], "0.0.2");
}

TEST_F(UpdateCheckTest, PanelsByVersionReply) {
  struct Case {
    const char* what;
    std::string reply;
    bool full, hot, notice;
  };
  startServer(true, makeWorld("unused.zip"));
  const Case cases[] = {
      {"newer major: full package only", "1.0.0~" + server->updateBaseUrl(), true, false, false},
      {"missing archive: no new version, notice", "0.0.9~" + server->updateBaseUrl(), false, false, true},
      {"garbage reply: notice", "%%garbage%%", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server->clearRequests();
    server->setReply("GetNextGameVersion", c.reply);
    director()->reset();
    VERSION = DEFAULT_VERSION;
    auto scene = startTitle();
    ASSERT_TRUE(runUntil([&] { return !server->requests("GetNextGameVersion").empty(); }));
    settle(30);
    if (c.notice) {
      ASSERT_TRUE(runUntil([&] { return !server->requests("GetSystemNotice").empty(); }));
    }
    EXPECT_EQ(tw::ui::find(scene->root(), "pnl_game_update")->isVisible(), c.full || c.hot);
    EXPECT_EQ(tw::ui::find(scene->root(), "fullUpdateLayer")->isVisible(), c.full);
    EXPECT_EQ(tw::ui::find(scene->root(), "hotUpdateLayer")->isVisible(), c.hot);
    EXPECT_EQ(server->requests("GetSystemNotice").empty(), !c.notice);
    EXPECT_TRUE(storage->getText(kVersionKey).empty());
  }
}

TEST_F(UpdateCheckTest, ProgressIsClamped) {
  startServer(true);
  auto scene = BeginScene::create();
  const std::pair<int, const char*> cases[] = {{120, "100%"}, {-5, "0%"}, {37, "37%"}};
  for (const auto& [percent, text] : cases) {
    scene->showUpdateProgress(percent);
    EXPECT_EQ(tw::ui::find<tw::ui::Text>(scene->root(), "lbl_progress")->getString(), text);
    EXPECT_FLOAT_EQ(tw::ui::find<tw::ui::LoadingBar>(scene->root(), "prg_update")->getPercent(),
                    std::clamp(percent, 0, 100));
  }
}

TEST_F(UpdateCheckTest, ProgressBarLayerCallsBackOneTickAfterFull) {
  auto scene = tw::Scene::create();
  director()->runWithScene(scene);
  int called = 0;
  auto layer = ProgressBarLayer::create(1.f, [&] { ++called; });
  scene->addChild(layer);
  director()->step(0);
  for (int i = 0; i < 100; ++i) director()->step(0.01f);
  EXPECT_EQ(called, 0);  // full now, the callback comes on the next tick
  director()->step(0.01f);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(layer->getParent(), nullptr);
}

}  // namespace
}  // namespace logintest
