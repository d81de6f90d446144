// The level entry panel's start sequence against the hub world of the local server:
// "CancelTask" with nothing but the channel's own fields, then "StartTask" with the level,
// also after a refused cancel; the reply's cards in the card model and the squad; a refused
// "StartTask" leaves the panel open; a cancel without a reply opens the retry dialog.
#include <fstream>

#include "../hub/hub_support.h"
#include "map/model/card_model.h"
#include "map/model/team.h"
#include "map/scene/map_scene.h"
#include "platform/scene/director.h"
#include "run/battle_prepare_layer.h"

namespace hubtest {
namespace {

// Opens the entry panel in the hub scene, confirms it by a tap, and follows the two requests until
// the map scene runs or the panel turns out to have stayed.
class BattlePrepareTest : public HubTest {
 protected:
  // Reads the stored reply from the hub world's folder, so the expected cards follow the fixture
  // and aren't written out a second time.
  json startReply() const {
    std::ifstream in(hubWorld() + "/StartTask.json");
    return json::parse(in);
  }
  // The returned pointer doesn't own the panel; the scene does. It may be used only while the
  // panel is still in the scene.
  BattlePrepareLayer* openPanel(const std::string& id) {
    TASK_ID = id;
    auto p = BattlePrepareLayer::create(id);
    scene->addChild(p);
    step(1.f / 60);
    return p.get();
  }
  void confirm(BattlePrepareLayer& p) { tapOn(tw::ui::find<tw::ui::Widget>(p.root(), "Button_confirm")); }
  bool mapRuns() { return dynamic_cast<MapScene*>(director()->getRunningScene()) != nullptr; }
  // Each round lets the client handle replies and then advances one frame, since the map needs
  // both. The limit of 600 rounds makes a start that never happens fail instead of hanging.
  bool untilMap() {
    for (int i = 0; i < 600 && !mapRuns(); ++i) {
      client->wait(5);
      step(1.f / 60);
    }
    return mapRuns();
  }
};

// The order of requests matters: the old run is given up before the new level starts.
TEST_F(BattlePrepareTest, ConfirmGivesUpTheOldRunStartsTheLevelAndEntersItsMapWithTheReplysCards) {
  BattlePrepareLayer* p = openPanel("10101");
  confirm(*p);
  ASSERT_TRUE(untilMap());
  EXPECT_EQ(requestNames(), (std::vector<std::string>{"CancelTask", "StartTask"}));
  // The second argument keeps the channel's own id and token in the body; without it, as for
  // "StartTask" below, only the call's own fields are compared.
  EXPECT_EQ(lastBody("CancelTask", false), (json{{"id", 4711}, {"token", "tok"}}));
  EXPECT_EQ(lastBody("StartTask"), (json{{"taskId", "10101"}}));
  EXPECT_EQ(TASK_ID, "10101");
  const json reply = startReply();
  // The cards have to arrive in two places, the card model and the squad, and both are checked
  // against the reply.
  auto card = GameData::getInstance().getCard();
  EXPECT_EQ(card->depot_cards.size(), reply["bagCards"].size());
  EXPECT_EQ(card->equip_cards.size(), reply["equipmentCards"].size());
  auto& team = *MapManager::getInstance().leftTeam;
  for (auto it = reply["bagCards"].begin(); it != reply["bagCards"].end(); ++it)
    EXPECT_TRUE(team.depot_cards.count(it.key())) << it.key();
  for (auto it = reply["equipmentCards"].begin(); it != reply["equipmentCards"].end(); ++it)
    EXPECT_TRUE(team.equip_cards.count(it.key())) << it.key();
}

// A refusal is still an answer, so the start goes on. Compare the missing reply in the last test,
// which stops it.
TEST_F(BattlePrepareTest, ARefusedCancelStillStartsTheLevel) {
  server->refuse("CancelTask", 5, "没有进行中的关卡");
  BattlePrepareLayer* p = openPanel("10102");
  confirm(*p);
  ASSERT_TRUE(untilMap());
  EXPECT_EQ(requestNames(), (std::vector<std::string>{"CancelTask", "StartTask"}));
  EXPECT_EQ(lastBody("StartTask"), (json{{"taskId", "10102"}}));
}

TEST_F(BattlePrepareTest, ARefusedStartLeavesThePanelOpenAndTheCardsAsTheyWere) {
  auto card = GameData::getInstance().getCard();
  // A marker card that the reply doesn't contain: if a refused start touched the model, it would
  // be gone.
  card->depot_cards = json{{"old", json::object()}};
  server->refuse("StartTask", 2, "体力不足");
  BattlePrepareLayer* p = openPanel("10101");
  // If the panel were destroyed, the plain pointer would dangle. The weak pointer is asserted
  // first, so the test stops before using it.
  std::weak_ptr<tw::Node> weak = p->shared_from_this();
  confirm(*p);
  settle();
  EXPECT_FALSE(mapRuns());
  EXPECT_EQ(toastText(), "体力不足");
  ASSERT_FALSE(weak.expired());
  EXPECT_EQ(p->getParent(), scene.get());
  EXPECT_EQ(card->depot_cards, (json{{"old", json::object()}}));
  // Confirmed again (the toast gone), the level starts.
  while (auto* t = childOf<KindlyReminderLayer>(scene.get())) t->removeFromParent();
  // The second confirmation runs the whole sequence again, the cancel included, which is why four
  // requests are expected.
  confirm(*p);
  ASSERT_TRUE(untilMap());
  EXPECT_EQ(requestNames(), (std::vector<std::string>{"CancelTask", "StartTask", "CancelTask", "StartTask"}));
}

// Without any reply to the cancel, the level must not start: no "StartTask" follows, neither while
// the dialog is open nor after it is cancelled.
TEST_F(BattlePrepareTest, ACancelWithoutAReplyOpensTheRetryDialogWhoseCancelLeavesThePanel) {
  server->fail("CancelTask", tw::localserver::Failure::Http500);
  BattlePrepareLayer* p = openPanel("10101");
  confirm(*p);
  settle();
  auto* retry = childOf<CommonErrorDialogLayer>(scene.get());
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(requestNames(), std::vector<std::string>{"CancelTask"});
  tapOn(tw::ui::find<tw::ui::Widget>(retry->layoutRoot(), "Button_cancel"));
  settle();
  EXPECT_FALSE(mapRuns());
  EXPECT_EQ(p->getParent(), scene.get());
  EXPECT_EQ(requestNames(), std::vector<std::string>{"CancelTask"});
}

}  // namespace
}  // namespace hubtest
