// The collection screens' rules: the affinity walk, the cell grid, the met monsters, the card
// sets' state, the arrow walk, the gift order and the favour entry of a hero leaving level 1.
#include <gtest/gtest.h>

#include "heroes/collection_rules.h"

namespace {

using nlohmann::json;
using namespace collection;

// Builds level rows keyed "1", "2" and so on in the order of the values, with icon and flag ending
// in the same number, so a wrong row shows in each field. levels({0, 100}) gives row "2" the value
// 100.
json levels(std::initializer_list<double> values) {
  json rows = json::object();
  int k = 0;
  for (double v : values) {
    ++k;
    rows[std::to_string(k)] = {{"id", k}, {"value", v}, {"icon", "icon" + std::to_string(k)},
                               {"flag", "flag" + std::to_string(k)}};
  }
  return rows;
}

// Each row's value is the cost of its level on top of the ones before it, not a running total.
// With 0, 100, 200 and 150 points, level 1 costs 0 and level 2 costs 100, which leaves a rest of
// 50 towards 200. At the last level rest and next both stay at that level's value, so 300 and 5000
// points alike read 200 of 200.
TEST(CollectionRules, AffinityWalkOverTheLevels) {
  struct Case {
    double points;
    double rest, next;
    long long level;
    const char* flag;
  } cases[] = {
      {0, 0, 100, 1, "flag1"},     {99, 99, 100, 1, "flag1"},    {100, 0, 200, 2, "flag2"},
      {150, 50, 200, 2, "flag2"},  {299, 199, 200, 2, "flag2"},  {300, 200, 200, 3, "flag3"},
      {5000, 200, 200, 3, "flag3"},
  };
  const json rows = levels({0, 100, 200});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    const FeelingInfo f = feelingInfo(rows, c.points);
    EXPECT_EQ(f.level, c.level);
    EXPECT_EQ(f.rest, c.rest);
    EXPECT_EQ(f.next, c.next);
    EXPECT_EQ(f.flag, c.flag);
    EXPECT_EQ(f.icon, "icon" + std::to_string(c.level));
  }
  // Below the first level's points no level is reached; no rows answer nothing at all.
  const FeelingInfo below = feelingInfo(levels({10, 100}), 4);
  EXPECT_EQ(below.level, 0);
  EXPECT_EQ(below.rest, 4);
  EXPECT_EQ(below.next, 10);
  EXPECT_TRUE(below.flag.empty());
  const FeelingInfo none = feelingInfo(json::object(), 50);
  EXPECT_EQ(none.level, 0);
  EXPECT_EQ(none.next, 0);
  // A gap in the ids ends the walk at the gap.
  json gap = levels({0, 100});
  // Row 4 costs a single point and 1000 points would easily pay for it, so level 2 shows that the
  // walk stopped at the absent row 3.
  gap["4"] = {{"id", 4}, {"value", 1}};
  EXPECT_EQ(feelingInfo(gap, 1000).level, 2);
}

TEST(CollectionRules, GridPlacesRowsAndGrowsTheContent) {
  // A 540-point view: first cell 15 from the top left, pitch 185 both ways, cells 170 high.
  const Grid g = Grid::measure(540, 15, 355, 200, 170, 170, 6);
  // Derived from the first cell's place: 540 - 355 - 170 = 15 above it, and 200 - 15 = 185 from
  // one column to the next.
  EXPECT_EQ(g.top, 15);
  EXPECT_EQ(g.dx, 185);
  EXPECT_EQ(g.dy, 185);
  // The row count rounds up over six columns, so a seventh cell opens a second row and no cells
  // need no row.
  EXPECT_EQ(g.rows(7), 2u);
  EXPECT_EQ(g.rows(6), 1u);
  EXPECT_EQ(g.rows(0), 0u);
  // Two rows need 2 * 185 + 2 * 15 = 400, less than the view, so the height stays at 540. 23 cells
  // make four rows and 770, which exceeds it.
  EXPECT_EQ(g.contentHeight(540, 7), 540);               // two rows fit
  EXPECT_EQ(g.contentHeight(540, 23), 4 * 185 + 2 * 15);  // four rows do not
  // Seven cells: six in the first row, the seventh under the first.
  const auto first = g.place(540, 0, 170);
  // Heights are measured from the bottom: 540 - 15 - 170 = 355 for the first row and 185 less,
  // 170, for the second.
  EXPECT_EQ(first, std::make_pair(15.f, 355.f));
  EXPECT_EQ(g.place(540, 5, 170), std::make_pair(15.f + 5 * 185, 355.f));
  EXPECT_EQ(g.place(540, 6, 170), std::make_pair(15.f, 170.f));
  // In a grown content the cells hang from its new top.
  EXPECT_EQ(g.place(770, 0, 170), std::make_pair(15.f, 770.f - 15 - 170));
}

// The pokedex is keyed by team, and a monster id may be a number or text but comes out as text.
// Team 1 adds 100001 and not its second member, team 3 is no object and team 99 has no row, so
// neither adds anything. The 4 of team 2 counts as met just like a 1.
TEST(CollectionRules, OnlyATeamsFirstMonsterIsMet) {
  const json teams = {{"1", {{"monster1", 100001}, {"monster2", 100002}}},
                      {"2", {{"monster1", "100003"}}},
                      {"3", "not a row"}};
  const json pokedex = {{"1", 1}, {"2", 4}, {"3", 1}, {"99", 1}};
  EXPECT_EQ(metMonsters(pokedex, teams), (std::set<std::string>{"100001", "100003"}));
  EXPECT_TRUE(metMonsters(json::array(), teams).empty());
}

// A set is complete when its eight cards are all held, and claimable when it is complete and its
// id is not in the claimed list. That list may hold ids as numbers or as text, and null in place
// of cards or claims must read as nothing held and nothing claimed.
TEST(CollectionRules, CardSetState) {
  const json row = {{"matchCard", {1, 2, 3, 4, 5, 6, 7, 8}}};
  json all = json::object();
  for (int c = 1; c <= 8; ++c) all[std::to_string(c)] = 1;
  json seven = all;
  seven.erase("8");
  struct Case {
    const char* what;
    json cards, claimed;
    bool complete, claimed_, claimable;
  } cases[] = {
      {"all eight", all, json::array(), true, false, true},
      {"seven of eight", seven, json::array(), false, false, false},
      {"claimed as a number", all, {1}, true, true, false},
      {"claimed as text", all, {"1"}, true, true, false},
      {"another set claimed", all, {2}, true, false, true},
      {"no pokedex", nullptr, nullptr, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SetState s = setState("1", row, c.cards, c.claimed);
    EXPECT_EQ(s.complete, c.complete);
    EXPECT_EQ(s.claimed, c.claimed_);
    EXPECT_EQ(s.claimable(), c.claimable);
  }
  const SetState s = setState("1", row, seven, json::array());
  ASSERT_EQ(s.collected.size(), 8u);
  // collected follows the order of matchCard, so index 6 is card 7, which is held, and index 7 is
  // the erased card 8.
  EXPECT_TRUE(s.collected[6]);
  EXPECT_FALSE(s.collected[7]);
  // A set of fewer than eight cards is never complete.
  EXPECT_FALSE(setState("1", json{{"matchCard", {1, 2}}}, all, json::array()).complete);
}

// Places count from 1 to count. Stepping back from 1 of 3 gives 3, stepping on from 3 gives 1, a
// single hero leads back to itself, and with no heroes the answer is 0, which is no valid place.
TEST(CollectionRules, ArrowsWrapOverTheMetHeroes) {
  struct Case {
    long long index;
    int step;
    long long count, to;
  } cases[] = {{1, -1, 3, 3}, {3, 1, 3, 1}, {2, 1, 3, 3}, {2, -1, 3, 1}, {1, 1, 1, 1}, {1, -1, 1, 1}, {1, 1, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(stepPlace(c.index, c.step, c.count), c.to) << c.index << " " << c.step;
}

// The object iterates by key in ascending order, so the expected result cannot come from plain
// iteration. 48003 precedes 48002 at level 2 through the higher id, and 47000 comes last of the
// level 1 gifts.
TEST(CollectionRules, GiftsByLevelThenIdHighestFirst) {
  const json gifts = {{"48001", {{"id", 48001}, {"level", 1}}},
                      {"48002", {{"id", 48002}, {"level", 2}}},
                      {"48003", {{"id", 48003}, {"level", 2}}},
                      {"48004", {{"id", 48004}, {"level", 3}}},
                      {"47000", {{"id", 47000}, {"level", 1}}}};
  std::vector<std::string> order;
  for (const auto& g : giftsInOrder(gifts)) order.push_back(idOf(g["id"]));
  EXPECT_EQ(order, (std::vector<std::string>{"48004", "48003", "48002", "48001", "47000"}));
}

// The entry is written when the level goes from 1 to something higher, with a false flag for every
// region id. A jump from 1 to 3 writes the same single entry as 1 to 2, flags already taken are
// set back to false, and a null record becomes an object.
TEST(CollectionRules, LeavingTheFirstLevelEntersTheFavourRewards) {
  const json regions = {{"1", {{"id", 1}}}, {"2", {{"id", 2}}}};
  struct Case {
    const char* what;
    json before;
    long long from, to;
    bool written;
    json after;
  } cases[] = {
      {"new entry", json::object(), 1, 2, true, {{"3", {{"1", false}, {"2", false}}}}},
      {"two levels at once", json::object(), 1, 3, true, {{"3", {{"1", false}, {"2", false}}}}},
      {"taken flags reset", {{"3", {{"1", true}, {"2", true}}}}, 1, 2, true, {{"3", {{"1", false}, {"2", false}}}}},
      {"already above 1", json::object(), 2, 3, false, json::object()},
      {"still level 1", json::object(), 1, 1, false, json::object()},
      {"no record yet", nullptr, 1, 2, true, {{"3", {{"1", false}, {"2", false}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json roleGift = c.before;
    // The return value tells the caller whether roleGift was changed; in the unwritten rows the
    // record must equal what it was before.
    EXPECT_EQ(enterFavour(roleGift, "3", c.from, c.to, regions), c.written);
    if (c.written || !c.before.is_null()) {
      EXPECT_EQ(roleGift, c.after);
    }
  }
}

}  // namespace
