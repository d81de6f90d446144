// The tutorial's name entry against the local server on loopback: the seven-character limit
// (characters, not bytes), the empty name, an accepted and a refused "Rename".
#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "core/global_vars.h"
#include "core/net_request.h"
#include "kit_loopback.h"
#include "kit_test_support.h"
#include "localserver/local_server.h"
#include "platform/net/http.h"
#include "platform/ui/text_field.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/kit_net_ui.h"
#include "ui/tutorial/create_new_name_layer.h"

namespace kittest {
namespace {

using nlohmann::json;

// WithLoopbackServer::SetUp() has to run before startServer(), which needs the fixture it
// prepares. The tests reach the running server through `server`, where they read recorded requests
// and order refusals.
class TutorialNameTest : public WithLoopbackServer<KitTest> {
 protected:
  void SetUp() override {
    WithLoopbackServer::SetUp();
    startServer();
  }
  void TearDown() override { WithLoopbackServer::TearDown(); }
};

TEST_F(TutorialNameTest, NamesUpToSevenCharactersAreSent) {
  struct Case {
    std::string name;
    bool sent;
  };
  // The first name has seven characters but 21 bytes in UTF-8 and is still sent. Eight characters
  // are refused whether they take 24 bytes or, as in "abcdefgh", only 8. An empty name counts as
  // short enough.
  const Case cases[] = {{"喵喵村的村长大", true}, {"喵喵村的村长大人", false}, {"", true}, {"abcdefgh", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene->removeAllChildren();
    // One server serves the whole loop and its record keeps growing, so each case compares with
    // the count at its own start: the first name takes it from 0 to 1, the refused second leaves
    // it at 1, the empty third makes it 2.
    const size_t before = server->requests("Rename").size();
    int calls = 0;
    auto layer = CreateNewNameLayer::create([&] { ++calls; });
    scene->addChild(layer);
    layer->tf_name->setString(c.name);
    tapOn(layer->btn_yes);
    if (!c.sent) {
      EXPECT_EQ(toastText(), CreateNewNameLayer::kTooLong);
      // The clock moves on before the count is read, so the check covers more than the instant of
      // the tap.
      step(2.f);
      EXPECT_EQ(server->requests("Rename").size(), before);
      EXPECT_EQ(layer->getParent(), scene.get());
      continue;
    }
    // The answer arrives after the tap has returned, so the loop is pumped until the callback has
    // run. Stopping here on failure keeps reqs.back() below from reading an empty list.
    ASSERT_TRUE(pumpUntil([&] { return calls == 1; }));
    const auto reqs = server->requests("Rename");
    ASSERT_EQ(reqs.size(), before + 1);
    EXPECT_EQ(reqs.back().body["name"], c.name);
    EXPECT_EQ(layer->getParent(), nullptr);
  }
}

TEST_F(TutorialNameTest, ARefusedNameKeepsTheLayerForAnotherTry) {
  // The refusal holds for a single request: the first tap shows the server's own message as the
  // toast and the second tap goes through without any further setup.
  server->refuse("Rename", 3, "名字已被使用");
  int calls = 0;
  auto layer = CreateNewNameLayer::create([&] { ++calls; });
  scene->addChild(layer);
  layer->tf_name->setString("阿斑图");
  tapOn(layer->btn_yes);
  ASSERT_TRUE(pumpUntil([&] { return toastText() == "名字已被使用"; }));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(layer->getParent(), scene.get());
  step(1.f);  // the toast goes
  tapOn(layer->btn_yes);  // the next try is accepted
  ASSERT_TRUE(pumpUntil([&] { return calls == 1; }));
  EXPECT_EQ(layer->getParent(), nullptr);
}

}  // namespace
}  // namespace kittest

#include <filesystem>
#include <fstream>

#include "data/conf/abstract_conf.h"
#include "ui/tutorial/select_flag_layer.h"

namespace kittest {
namespace {

// Inherits the running server and swaps the shipped icon table for a generated one, so that a row
// without an icon can be tested. GoogleTest does not run the name tests again for this fixture.
class TutorialFlagTest : public TutorialNameTest {
 protected:
  void SetUp() override {
    TutorialNameTest::SetUp();
    // The process id in the directory name keeps test processes running side by side out of each
    // other's files.
    dir = std::filesystem::temp_directory_path() / ("tw_flags_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "conf");
    json rows = json::object();
    for (int k = 1; k <= 24; ++k) rows[std::to_string(k)] = {{"id", k}, {"icon", k == 3 ? "" : "flag/" + std::to_string(k) + ".png"}};
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(dir / "conf" / "PlayerIcons.json") << rows.dump();
    // The generated directory comes first, so its conf/PlayerIcons.json is found ahead of the one
    // under resDir(), while the later entries still supply everything else.
    tw::Files::instance().setSearchPaths({dir.string(), resDir() + "/ui", resDir()});
    // A table cached by an earlier test would hide the generated one, so the cache is dropped once
    // the new path is in place. TearDown drops it again so that these rows do not leak into later
    // tests.
    AbstractConf::purgeCache();
  }
  void TearDown() override {
    AbstractConf::purgeCache();
    std::filesystem::remove_all(dir);
    TutorialNameTest::TearDown();
  }
  std::filesystem::path dir;
};

TEST_F(TutorialFlagTest, FirstIconUnlessAnotherIsChosenAndNothingForAnEmptyIcon) {
  int calls = 0;
  auto layer = SelectFlagLayer::create([&] { ++calls; });
  scene->addChild(layer);
  ASSERT_EQ(layer->listView->getItems().size(), 24u);
  // imgBgTable is keyed from 1 like the table's rows, while select() counts cells from 0:
  // select(5) lights imgBgTable[6] and sends "flag/6.png".
  EXPECT_TRUE(layer->imgBgTable[1]->isVisible());
  EXPECT_FALSE(layer->imgBgTable[2]->isVisible());
  tapOn(layer->btn_yes);  // confirmed without touching the grid: row 1
  ASSERT_TRUE(pumpUntil([&] { return calls == 1; }));
  EXPECT_EQ(server->requests("ChangePlayerIcon").back().body["newIcon"], "flag/1.png");
  EXPECT_EQ(layer->getParent(), nullptr);

  auto second = SelectFlagLayer::create([&] { ++calls; });
  scene->addChild(second);
  second->select(5);
  EXPECT_TRUE(second->imgBgTable[6]->isVisible());
  EXPECT_FALSE(second->imgBgTable[1]->isVisible());
  second->select(2);  // row 3 has no icon: nothing is sent
  tapOn(second->btn_yes);
  step(1.f);
  // The one request is still that of the first layer. The tap on the empty row added nothing and
  // left the second layer usable, as the choice that follows shows.
  EXPECT_EQ(server->requests("ChangePlayerIcon").size(), 1u);
  second->select(5);
  tapOn(second->btn_yes);
  ASSERT_TRUE(pumpUntil([&] { return calls == 2; }));
  EXPECT_EQ(server->requests("ChangePlayerIcon").back().body["newIcon"], "flag/6.png");
}

// Built on the name fixture rather than the flag one, so the search path is not redirected and the
// shipped table is what the layer loads.
TEST_F(TutorialNameTest, ShippedIconTableFillsTheGridWithItsRowsInOrder) {
  AbstractConf::purgeCache();
  std::ifstream in(resDir() + "/conf/PlayerIcons.json");
  const json rows = json::parse(in);
  int calls = 0;
  // Must exist before the layer is created, because the widget lookups it collects happen during
  // creation.
  tw::ui::LookupCollector lookups;
  auto layer = SelectFlagLayer::create([&] { ++calls; });
  scene->addChild(layer);
  // The streamed front() is evaluated only when the expectation fails, that is when the list has
  // an entry, so it never touches an empty list.
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
  ASSERT_EQ(layer->listView->getItems().size(), 24u);
  layer->select(23);  // the last cell holds row "24"
  tapOn(layer->btn_yes);
  ASSERT_TRUE(pumpUntil([&] { return calls == 1; }));
  EXPECT_EQ(server->requests("ChangePlayerIcon").back().body["newIcon"], rows["24"]["icon"]);
}

}  // namespace
}  // namespace kittest
