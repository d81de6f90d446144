// The zone pop-up: tab ranges newest first, played panels, marks, the grid per tab, and what
// each way of closing hands back.
#include "../ui/kit_test_support.h"
#include "core/server_list_popup.h"

namespace kittest {
namespace {

using nlohmann::json;

// Checks the zone pop-up in two layers: the rule functions are called directly on small inputs,
// while the fixture puts a real ServerList into a scene and drives it with taps. The reply travels
// by shared pointer, so a test can see what the pop-up writes into it and can use the same reply
// again for the next pop-up. What a closing hands back lands in calls and got, which the tests
// read after the tap. Generated zones have ids 1 to n in order, so zone k stands at index k - 1.
json zones(int n, long long openMs = 0, double registered = 10) {
  json z = json::array();
  for (int i = 1; i <= n; ++i)
    z.push_back({{"id", i}, {"name", "区" + std::to_string(i)}, {"openTimeStamp", openMs}, {"registeredNum", registered}});
  return z;
}

TEST(ServerListRules, TabRangesNewestGroupFirst) {
  using R = std::vector<std::pair<int, int>>;
  // Groups are counted in tens from zone 1 upwards, so only the newest can be short: 47 zones
  // leave 41 to 47 in front.
  EXPECT_EQ(serverTabRanges(47), (R{{41, 47}, {31, 40}, {21, 30}, {11, 20}, {1, 10}}));
  EXPECT_EQ(serverTabRanges(10), (R{{1, 10}}));
  EXPECT_EQ(serverTabRanges(11), (R{{11, 11}, {1, 10}}));
  EXPECT_TRUE(serverTabRanges(0).empty());
}

TEST(ServerListRules, PlayedPanelsMarksAndNewZones) {
  // The result holds indices into the list, not records: time 9 is at index 1 and time 7 at index
  // 2, and the oldest drops out.
  EXPECT_EQ(pickPlayedRecords(json::parse(R"([{"updateTimeStamp":5},{"updateTimeStamp":9},{"updateTimeStamp":7}])")),
            (std::vector<size_t>{1, 2}));
  EXPECT_EQ(pickPlayedRecords(json::parse(R"([{"updateTimeStamp":9},{"updateTimeStamp":9},{"updateTimeStamp":1}])")),
            (std::vector<size_t>{0, 1}));  // equal times: the earlier record
  EXPECT_EQ(pickPlayedRecords(json::parse(R"([{"updateTimeStamp":1},{"updateTimeStamp":9}])")),
            (std::vector<size_t>{0, 1}));  // two: list order
  EXPECT_TRUE(pickPlayedRecords(json::array()).empty());
  // The limits are 0, then 1 to 999, then 1000. The mark only has to occur somewhere in the
  // returned text.
  struct Mark {
    double registered;
    const char* mark;
  };
  for (const Mark& m : {Mark{0, "maintain"}, Mark{1, "flowServer"}, Mark{999, "flowServer"}, Mark{1000, "crowdServer"}})
    EXPECT_NE(std::string(serverStateMark(m.registered)).find(m.mark), std::string::npos) << m.registered;
  // The opening time is passed in milliseconds but the clock in seconds. 7 * 86400 = 604800
  // seconds still counts as new, one second more does not.
  const long long open = 1700000000;
  EXPECT_TRUE(isNewServer(open * 1000.0 + 999, open + 604800));  // exactly 7 days, milliseconds floored
  EXPECT_FALSE(isNewServer(open * 1000.0, open + 604801));
}

class ServerListTest : public KitTest {
 protected:
  void TearDown() override {
    // The clock is shared by all pop-ups, so a fixed one would otherwise reach later tests.
    ServerList::setClock(nullptr);
    KitTest::TearDown();
  }
  std::shared_ptr<ServerList> open(std::shared_ptr<json> reply) {
    auto s = ServerList::create(reply, [this](const json* r) {
      ++calls;
      // A null result is kept as JSON null. Since got also starts as null, calls is what tells a
      // null callback from none.
      got = r ? *r : json();
    });
    scene->addChild(s);
    step(0.5f, 4);  // pop-in done
    return s;
  }
  // Reads the ids back from the cells' labels, in item order. It needs a pop-up with zones, as
  // grid() is null without them.
  std::vector<std::string> gridIds(ServerList& s) {
    std::vector<std::string> ids;
    auto* g = dynamic_cast<tw::ui::GridList*>(s.grid());
    for (const auto& item : g->getItems())
      ids.push_back(tw::ui::find<tw::ui::Text>(item.get(), "lbl_server_count")->getString());
    return ids;
  }
  int calls = 0;
  json got;
};

TEST_F(ServerListTest, FortySevenZonesWithPlayedRecords) {
  // The clock stands at the zones' own opening second, so their age is 0 and the new mark is due.
  ServerList::setClock([] { return 1700000000LL; });
  auto reply = std::make_shared<json>(json::object());
  (*reply)["serverLists"] = zones(47, 1700000000LL * 1000);
  (*reply)["partitionBriefs"] = json::parse(R"([
    {"serverName": "区3", "updateTimeStamp": 5, "playerName": "甲", "lv": 3},
    {"serverName": "区44", "updateTimeStamp": 9, "playerName": "乙", "lv": 12},
    {"serverName": "不存在", "updateTimeStamp": 7, "playerName": "丙", "lv": 1}])");
  auto s = open(reply);
  // Matching by name writes into the opener's reply.
  EXPECT_EQ((*reply)["partitionBriefs"][0]["id"], 3);
  EXPECT_EQ((*reply)["serverLists"][43]["isLogin"], true);
  EXPECT_FALSE((*reply)["partitionBriefs"][2].contains("id"));

  // 47 zones in tens make five tabs. Tabs and played panels are numbered from 1, with the newest
  // group as tab 1.
  ASSERT_EQ(s->tabCount(), 5u);
  auto label = [&](size_t t) { return tw::ui::find<tw::ui::Text>(s->tabWidget(t), "lbl_server_ranger")->getString(); };
  EXPECT_EQ(label(1), "41-47");
  EXPECT_EQ(label(5), "1-10");
  auto shown = [&](size_t t, const char* n) { return tw::ui::find<tw::ui::Widget>(s->tabWidget(t), n)->isVisible(); };
  EXPECT_TRUE(shown(1, "img_press"));
  EXPECT_TRUE(shown(1, "img_had_login"));   // 44 was played
  EXPECT_FALSE(shown(2, "img_had_login"));
  EXPECT_TRUE(shown(5, "img_had_login"));   // 3 was played
  EXPECT_EQ(gridIds(*s), (std::vector<std::string>{"41", "42", "43", "44", "45", "46", "47"}));

  // Panels: newest (区44, time 9) then the next newest (不存在, time 7).
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(s->playedPanel(1), "lbl_server_name")->getString(), "区44");
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(s->playedPanel(2), "lbl_name")->getString(), "丙");

  tapOn(tw::ui::find<tw::ui::Widget>(s->tabWidget(5), "img_normal"));
  EXPECT_FALSE(shown(1, "img_press"));
  EXPECT_TRUE(shown(5, "img_press"));
  EXPECT_EQ(gridIds(*s).size(), 10u);
  // The last tab starts at zone 1, so item 2 is zone 3.
  auto* cell = dynamic_cast<tw::ui::GridList*>(s->grid())->getItems()[2].get();
  EXPECT_TRUE(tw::ui::find<tw::ui::Widget>(cell, "img_had_login")->isVisible());  // zone 3
  EXPECT_TRUE(tw::ui::find<tw::ui::Widget>(cell, "img_new")->isVisible());
  tapOn(tw::ui::find<tw::ui::Widget>(cell, "img_bg"));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got["id"], 3);
  EXPECT_EQ(s->getParent(), nullptr);
}

TEST_F(ServerListTest, ClosingAndPanels) {
  auto reply = std::make_shared<json>(json{{"serverLists", zones(3)}, {"partitionBriefs", json::array()}});
  auto s = open(reply);
  EXPECT_FALSE(s->playedPanel(1)->isVisible());
  tap({20, 20});  // outside: closes without a callback
  EXPECT_EQ(calls, 0);

  auto again = open(reply);
  tapOn(tw::ui::find<tw::ui::Widget>(again.get(), "btn_close"));
  // Still the first call, because the tap outside added none.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(got.is_null());

  (*reply)["partitionBriefs"] = json::parse(R"([{"serverName": "区2", "updateTimeStamp": 1, "playerName": "丁", "lv": 8}])");
  auto third = open(reply);
  ASSERT_TRUE(third->playedPanel(1)->isVisible());
  EXPECT_FALSE(third->playedPanel(2)->isVisible());
  tapOn(third->playedPanel(1));
  EXPECT_EQ(calls, 2);
  // A panel hands back the played record itself, with the id filled in by matching its server
  // name.
  EXPECT_EQ(got["playerName"], "丁");
  EXPECT_EQ(got["id"], 2);

  auto none = open(std::make_shared<json>(json::object()));  // no zones at all
  EXPECT_EQ(none->tabCount(), 0u);
  EXPECT_EQ(none->grid(), nullptr);
}

}  // namespace
}  // namespace kittest
