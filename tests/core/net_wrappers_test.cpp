// The request functions, checked against what the local server received over loopback.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/net_wrappers.h"
#include "net_fixture.h"

namespace coretest {
namespace {

// One row of the catalogue as it should arrive. The macros fill it by position, so the order of
// the members must stay function, name, channel, fields.
struct Expected {
  std::string function;
  std::string name;
  Channel channel;
  // The complete body including the identity fields, so it can be compared with the received one
  // as a whole.
  json fields;
};

class WrapperTest : public NetTest {
 protected:
  void SetUp() override {
    // The base set-up must run first: it installs the recording UI and the client and resets the
    // request state. Only then is the server started, with the cipher on, so every test of this
    // class also covers decoding.
    NetTest::SetUp();
    startServer(true);
  }

  /// Body the server got for the one request named `name` (fails the test when not one).
  json bodyOf(const std::string& name, Channel channel = Channel::Game) {
    // Non-fatal checks are used because a gtest ASSERT may only appear in a function returning
    // void. After a wrong count the function returns JSON null, which equals no expected record,
    // so the caller's comparison fails as well.
    auto got = server->requests(name);
    EXPECT_EQ(got.size(), 1u) << name;
    if (got.size() != 1) return nullptr;
    EXPECT_EQ(got[0].channel, channel) << name;
    EXPECT_TRUE(got[0].decoded) << name;
    return got[0].body;
  }

  /// `fields` plus the game channel's identity fields.
  static json game(json fields) {
    // The record is taken by value, so adding the identity leaves the caller's copy alone.
    fields["id"] = 4711;
    fields["token"] = "T0ken-Secret-42";
    return fields;
  }
};

// Every function of the catalogue, called with a distinct value per argument: each must reach
// its channel under its request name with exactly its fields (and the channel's identity).
TEST_F(WrapperTest, EveryCatalogueFunctionSendsItsNameAndFields) {
  std::vector<Expected> expected;
  int replies = 0;
  // Replies are counted whether accepted or refused. Success is judged at the end by the absence
  // of toasts.
  auto cb = [&](const json&, bool) { ++replies; };
  // Only the envelope is checked here: the requests the server's rules decide (and refuse for
  // these made-up fields) are accepted plainly.
  for (const char* name : {"tech.LevelUp", "tech.Reset", "workShop.Production", "workShop.WorkShopLvUp",
                           "manor.GetFarmer", "BuyCoin", "StartArenaFight", "BuyArenaFightCount",
                           "ResetArenaCooling", "role.RoleGood", "dailySign.DailySign", "BuyEnergy",
                           "GetMallBattle", "GetMallColosseums", "GetMallBoss", "GetMallCommodities",
                           "GetMallCollector", "BuyMallBattle", "BuyMallColosseum", "BuyMallBoss",
                           "BuyMallCommodity", "BuyMallCollector"})
    server->setReply(name, {{"status", 0}});
  // These names get the same plain acceptance as the list above. A refusal would still call back
  // and be counted, but it would also raise a toast, and the last check of this test expects none.
  for (const char* name : {"role.SkillLevelUp", "role.ChangeSkill", "role.ChangeEquipment", "ConfigEquipment",
                           "UseExpMedicine", "UseSpMedicine", "SellWeapon", "SellBaptizeStone", "SellGem",
                           "SellAmulet", "SellRune", "manor.ResourceDepotUp", "StartTask", "TaskEliteStart",
                           "TaskSweep", "TaskEliteSweep", "email.GetEmailGoods", "email.DelEmail", "ReadEmail",
                           "GetEmailAccessories", "TaskCollectionStart", "TaskCollectionComplete", "Day7SighIn",
                           "pay.pay", "ArenaFightComplete", "GetArenaDefSucReward", "GetMallArenas",
                           "BuyMallArena", "TaskHourStart", "TaskBossStart", "TaskLimitStart"})
    server->setReply(name, {{"status", 0}});
  // One request at a time: the local server gives every kept-alive connection its own worker,
  // so a burst of parallel requests would queue behind idle connections.
  // A request that gets no answer ends the test at once (the macros return on false): a
  // failed assertion inside this lambda would only leave the lambda, and every further
  // request would wait out its own time-out.
  auto wait = [&] {
    // Each macro adds its row before it sends, so the number of rows equals the number of replies
    // due, including the one just requested.
    const int want = static_cast<int>(expected.size());
    if (pumpUntil([&] { return replies == want; })) return true;
    // The last row is the request being waited for. Looking it up at the server tells a request
    // that never arrived from one that arrived but stayed unanswered or unreadable.
    const auto got = server->requests(expected.back().name);
    ADD_FAILURE() << expected.back().function << " (\"" << expected.back().name
                  << "\") got no reply; the server received it " << got.size() << " time(s)"
                  << (got.empty() || got[0].decoded ? "" : ", and could not decode it");
    return false;
  };
  // Raised before each use, so the first numeric argument is 101 and no two arguments of the
  // catalogue share a number.
  int number = 100;
  // Makes a value that names its own origin: function "Foo" and field "roleId" give "Foo.roleId".
  // A value in the wrong field can be recognised in the failure output.
  auto text = [](const char* fn, const char* field) { return std::string(fn) + "." + field; };
  // Local names that the rows of request_table.inc can use as their channel, since the table is
  // expanded inside this function.
  const Channel GAME = Channel::Game, LB = Channel::LoadBalance;
  // Adds what the channel itself contributes: id for both kinds of row, token for the game channel
  // alone. A load-balance request that carried a token would therefore fail the comparison.
  auto identity = [&](Channel ch, json fields) {
    fields["id"] = 4711;
    if (ch == Channel::Game) fields["token"] = "T0ken-Secret-42";
    return fields;
  };

// Stringizes the names after the outer macro has filled them in. In a row with fn Foo and argument
// roleId, the key is "roleId", the value "Foo.roleId" and the call netRequest_Foo("Foo.roleId",
// cb).
#define TW_V(fn, a) text(#fn, #a)
// Expands to several statements without braces, so a row must stand on its own and not under an if
// or a loop. The return leaves the whole test when no reply came.
#define TW_REQ0(fn, nm, ch) \
  expected.push_back({#fn, nm, ch, identity(ch, json::object())}); netRequest_##fn(cb); if (!wait()) return;
#define TW_REQ1(fn, nm, ch, a)                                              \
  expected.push_back({#fn, nm, ch, identity(ch, {{#a, TW_V(fn, a)}})}); \
  netRequest_##fn(TW_V(fn, a), cb); if (!wait()) return;
// The function is called by position while the body is compared by field name. If a wrapper
// swapped its two parameters, field a would arrive holding "fn.b" and the comparison would fail.
#define TW_REQ2(fn, nm, ch, a, b)                                                        \
  expected.push_back({#fn, nm, ch, identity(ch, {{#a, TW_V(fn, a)}, {#b, TW_V(fn, b)}})}); \
  netRequest_##fn(TW_V(fn, a), TW_V(fn, b), cb); if (!wait()) return;
#define TW_REQ3(fn, nm, ch, a, b, c)                                                     \
  expected.push_back(                                                                    \
      {#fn, nm, ch,                                                                      \
       identity(ch, {{#a, TW_V(fn, a)}, {#b, TW_V(fn, b)}, {#c, TW_V(fn, c)}})});        \
  netRequest_##fn(TW_V(fn, a), TW_V(fn, b), TW_V(fn, c), cb); if (!wait()) return;
#define TW_REQ4(fn, nm, ch, a, b, c, d)                                                   \
  expected.push_back({#fn, nm, ch,                                                        \
                      identity(ch, {{#a, TW_V(fn, a)}, {#b, TW_V(fn, b)}, {#c, TW_V(fn, c)}, \
                                    {#d, TW_V(fn, d)}})});                                \
  netRequest_##fn(TW_V(fn, a), TW_V(fn, b), TW_V(fn, c), TW_V(fn, d), cb); if (!wait()) return;
#define TW_REQ5(fn, nm, ch, a, b, c, d, e)                                                \
  expected.push_back({#fn, nm, ch,                                                        \
                      identity(ch, {{#a, TW_V(fn, a)}, {#b, TW_V(fn, b)}, {#c, TW_V(fn, c)}, \
                                    {#d, TW_V(fn, d)}, {#e, TW_V(fn, e)}})});             \
  netRequest_##fn(TW_V(fn, a), TW_V(fn, b), TW_V(fn, c), TW_V(fn, d), TW_V(fn, e), cb); if (!wait()) return;
// The longest form. The arguments of a row must follow the parameter order of the function, since
// the same list supplies both the call and the field names.
#define TW_REQ6(fn, nm, ch, a, b, c, d, e, f)                                             \
  expected.push_back({#fn, nm, ch,                                                        \
                      identity(ch, {{#a, TW_V(fn, a)}, {#b, TW_V(fn, b)}, {#c, TW_V(fn, c)}, \
                                    {#d, TW_V(fn, d)}, {#e, TW_V(fn, e)}, {#f, TW_V(fn, f)}})}); \
  netRequest_##fn(TW_V(fn, a), TW_V(fn, b), TW_V(fn, c), TW_V(fn, d), TW_V(fn, e),       \
                  TW_V(fn, f), cb); if (!wait()) return;
  // Numeric functions get numbers written as text and must send the numbers.
#define TW_NUM1(fn, nm, ch, a)                                                   \
  {                                                                              \
    const int na = ++number;                                                     \
    expected.push_back({#fn, nm, ch, identity(ch, {{#a, na}})});                 \
    netRequest_##fn(std::to_string(na), cb); if (!wait()) return;                                     \
  }
// Two numbers are drawn in a fixed order, na before nb, because each declarator is finished before
// the next begins. The braces keep both names local, so the next row can declare them again. The
// function gets "101" as text and 101 must be sent; JSON text and number do not compare equal.
#define TW_NUM2(fn, nm, ch, a, b)                                                \
  {                                                                              \
    const int na = ++number, nb = ++number;                                      \
    expected.push_back({#fn, nm, ch, identity(ch, {{#a, na}, {#b, nb}})});       \
    netRequest_##fn(std::to_string(na), std::to_string(nb), cb); if (!wait()) return;                 \
  }
// Works like the two-argument form and uses up three numbers. With the counter at 100 the fields
// would be 101, 102 and 103.
#define TW_NUM3(fn, nm, ch, a, b, c)                                                  \
  {                                                                                   \
    const int na = ++number, nb = ++number, nc = ++number;                            \
    expected.push_back({#fn, nm, ch, identity(ch, {{#a, na}, {#b, nb}, {#c, nc}})});  \
    netRequest_##fn(std::to_string(na), std::to_string(nb), std::to_string(nc), cb); if (!wait()) return; \
  }
#include "core/request_table.inc"
#undef TW_V
#undef TW_REQ0
#undef TW_REQ1
#undef TW_REQ2
#undef TW_REQ3
#undef TW_REQ4
#undef TW_REQ5
#undef TW_REQ6
#undef TW_NUM1
#undef TW_NUM2
#undef TW_NUM3

  // With the ten functions written out by hand (tested below) the catalogue holds 216.
  ASSERT_EQ(expected.size() + 10, 216u);
  // The received requests are looked up by name below, so two rows with the same name could not be
  // told apart. Insertion reports such a duplicate by returning false.
  std::set<std::string> names;
  for (const auto& e : expected) EXPECT_TRUE(names.insert(e.name).second) << e.name;

  // Each row has already waited for its own reply, so this normally holds at the first check. It
  // guards the lookups below should a row be sent without waiting.
  ASSERT_TRUE(pumpUntil([&] { return replies == static_cast<int>(expected.size()); },
                        std::chrono::milliseconds(20000)))
      << replies << " of " << expected.size();
  std::map<std::string, tw::localserver::Recorded> got;
  // Emplace keeps the first record of a name, so the size compares distinct names. A request that
  // went out under an unexpected name shows up here.
  for (auto& r : server->requests()) got.emplace(r.name, r);
  EXPECT_EQ(got.size(), expected.size());
  for (const auto& e : expected) {
    SCOPED_TRACE(e.function);
    auto it = got.find(e.name);
    // Fatal, because the iterator is dereferenced right after.
    ASSERT_NE(it, got.end()) << "nothing arrived as \"" << e.name << "\"";
    EXPECT_EQ(it->second.channel, e.channel);
    // Equality covers the whole body: an extra field fails just as a missing or wrong one does.
    EXPECT_EQ(it->second.body, e.fields);
  }
  EXPECT_TRUE(ui->toasts.empty());
}

// Rows of the catalogue worth pinning by hand: names with prefixes and blanks, the load-balance
// functions, numeric conversion, the functions that drop arguments.
TEST_F(WrapperTest, CataloguePinnedRows) {
  Calls calls;
  // Each row wraps its call in a lambda, since the functions differ in their parameters.
  // GemStarLvUp gets " 1 ", "2.5" and 3 and must send the numbers 1, 2.5 and 3. WeaponStarLvUp
  // gets "sword" and "4" and must send just roleId 4. Names must differ between rows, because the
  // check expects one request for each.
  struct Case {
    const char* name;
    Channel channel;
    json body;  // without identity fields
    std::function<void(NetCallback)> call;
  } cases[] = {
      {"SetSound ", Channel::Game, {{"soundOn", true}},
       [](NetCallback cb) { netRequest_SetSound(true, cb); }},
      {"SetMusic", Channel::Game, {{"musicOn", false}},
       [](NetCallback cb) { netRequest_SetMusic(false, cb); }},
      {"RandomArmorRareRank ", Channel::Game, {{"armorId", 1}, {"rareOddId", 2}, {"roleId", 3}},
       [](NetCallback cb) { netRequest_RandomArmorRareRank(1, 2, 3, cb); }},
      {"pay.pay", Channel::Game, {{"premiumNum", 7}},
       [](NetCallback cb) { netRequest_BuyPremium(7, cb); }},
      {"AmuletBaptizeConfirm", Channel::Game, {{"roleId", 12}, {"amuletId", 7}},
       [](NetCallback cb) { netRequest_AmuletBaptizeConfirm("12", "7", cb); }},
      {"AmuletStarLvUp", Channel::Game, {{"amuletId", 7}, {"roleId", 12}},
       [](NetCallback cb) { netRequest_AmuletStarLvUp("7", "12", cb); }},
      {"GemStarLvUp", Channel::Game, {{"roleId", 1}, {"amuletId", 2.5}, {"gemId", 3}},
       [](NetCallback cb) { netRequest_GemStarLvUp(" 1 ", "2.5", 3, cb); }},
      {"WeaponStarLvUp", Channel::Game, {{"roleId", 4}},
       [](NetCallback cb) { netRequest_WeaponStarLvUp("sword", "4", cb); }},
      {"ComposeArmor", Channel::Game, json::object(),
       [](NetCallback cb) { netRequest_ComposeArmor(json::array({1}), cb); }},
      {"CompleteTask", Channel::Game, {{"sweepUnlock", true}},
       [](NetCallback cb) { netRequest_CompleteTask("10101", true, 3, cb); }},
      {"TaskEliteComplete", Channel::Game, {{"sweepUnlock", 0}},
       [](NetCallback cb) { netRequest_TaskEliteComplete(1, 0, 2, cb); }},
      {"TaskLimitComplete", Channel::Game, json::object(),
       [](NetCallback cb) { netRequest_TaskLimitComplete(1, 2, 3, cb); }},
      {"TaskHourComplete", Channel::Game, json::object(),
       [](NetCallback cb) { netRequest_TaskHourComplete("a", "b", "c", cb); }},
      {"role.ChangeEquipment", Channel::Game, {{"roleId", 3}, {"offHand", "k-31001"}},
       [](NetCallback cb) {
         // Null arguments leave their fields out altogether. Of the five values just roleId and
         // offHand are sent, so the server can tell an untouched slot from a changed one.
         netRequest_ChangeEquipmentNew(3, nullptr, "k-31001", nullptr, nullptr, cb);
       }},
      {"GetNextGameVersion", Channel::LoadBalance, {{"clientVersion", "0.0.1"}},
       [](NetCallback cb) { netRequest_GetNextGameVersion("0.0.1", cb); }},
      {"ReadFriendRequest", Channel::Game, {{"ReadFriendRequest", "cat"}},
       [](NetCallback cb) { netRequest_ReadFriendRequest("cat", cb); }},
      {"pass.EventPoint", Channel::Game,
       {{"eventType", 12}, {"code", 2003}, {"aCards", {"s1", "s2"}}, {"version", "v9"}},
       [](NetCallback cb) {
         // The null in third place produces no field, and the remaining four become eventType,
         // code, aCards and version. The list of cards must arrive as a list with its order kept.
         netRequest_EventPoint(12, 2003, nullptr, json::array({"s1", "s2"}), "v9", cb);
       }},
  };
  for (const auto& c : cases) {
    // All rows share one record of calls, so the count before the call is the reference. Waiting
    // for one more keeps a single request in flight at a time.
    const std::size_t before = calls.calls.size();
    c.call(calls.cb());
    ASSERT_TRUE(pumpUntil([&] { return calls.calls.size() == before + 1; })) << c.name;
  }
  // Bodies are checked in a second pass, once each row has been answered. A wrong body then does
  // not keep the later rows from being sent.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json want = c.body;
    want["id"] = 4711;
    if (c.channel == Channel::Game) want["token"] = "T0ken-Secret-42";
    EXPECT_EQ(bodyOf(c.name, c.channel), want);
  }
}

TEST_F(WrapperTest, CallersOwnRecordIsSentAsACopy) {
  Calls calls;
  const json step{{"step", 41}};
  // The record handed over is a separate copy, which leaves step as the untouched reference to
  // compare with afterwards.
  json record = step;
  netRequest_TaskCompleteNEW(record, calls.cb());
  json report{{"error", "it's"}, {"version", "0.0.1"}};
  const json reportBefore = report;
  // This report goes to the log channel, which rewrites quotes and adds identity fields. Both
  // changes must happen on a copy, or a caller reusing its report would send altered text the next
  // time.
  netRequest_ReportFrontError(report, calls.cb());
  ASSERT_TRUE(pumpUntil([&] { return calls.calls.size() == 2; }));
  EXPECT_EQ(record, step) << "the caller's record must not gain id or token";
  EXPECT_EQ(report, reportBefore);
  // The function's name and the request's name differ here: the record travels as
  // "pass.PassComplete".
  EXPECT_EQ(bodyOf("pass.PassComplete"), game(step));
  const json sent = bodyOf("SaveClientError", Channel::Log);
  EXPECT_EQ(sent["error"], "it\"s");
  EXPECT_EQ(sent["version"], "0.0.1");
  EXPECT_EQ(sent["token"], "T0ken-Secret-42");
}

TEST_F(WrapperTest, BuyAndSellPickTheRequestByItemKind) {
  struct Case {
    int kind;
    const char* buy;   // nullptr: no buy request for the kind
    const char* sell;  // nullptr: no sell request
  } cases[] = {
      {ITEM_TYPE_PROP, "BuyProps", "SellProps"},
      {ITEM_TYPE_MATERIAL, "BuyMaterial", "SellMaterial"},
      {ITEM_TYPE_WEAPON, "BuyWeapon", "SellWeapon"},
      {ITEM_TYPE_AMULETS, "BuyAmulet", "SellAmulet"},
      {ITEM_TYPE_LIGHTHELMETS, "BuyLightHelmet", nullptr},
      {ITEM_TYPE_HEAVYHELMETS, "BuyHeavyHelmet", nullptr},
      {ITEM_TYPE_LIGHTCLOTHES, "BuyLightCloth", nullptr},
      {ITEM_TYPE_HEAVYCLOTHES, "BuyHeavyCloth", nullptr},
      {ITEM_TYPE_GEMS, nullptr, "SellGem"},
      {ITEM_TYPE_CHESTGIFTS, nullptr, "SellChestGift"},
      {ITEM_TYPE_RUNE, nullptr, "SellRune"},
      {ITEM_TYPE_BAPTIZESTONE, nullptr, "SellBaptizeStone"},
      {ITEM_TYPE_TASKITEM, nullptr, nullptr},
      {-12345, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Requests of the previous kind must not count in this round, where the total is compared with
    // the number expected for one kind.
    server->clearRequests();
    Calls calls;
    const json item{{"id", 47001}, {"count", 2}};
    // The result says whether the kind has a request at all. When it is false nothing is sent and
    // the callback is not run, so a caller must not wait for it.
    EXPECT_EQ(netRequest_Buy(c.kind, item, calls.cb()), c.buy != nullptr);
    EXPECT_EQ(netRequest_Sell(c.kind, item, calls.cb()), c.sell != nullptr);
    // Despite its name it picks the request by kind just as netRequest_Sell does, so each kind
    // that can be sold produces two requests.
    EXPECT_EQ(netRequest_SellBaptizeStone(c.kind, item, calls.cb()), c.sell != nullptr);
    // A prop can be bought and sold and gives 1+2 = 3 requests, a light helmet 1, a gem 2 and a
    // task item 0.
    const std::size_t sent = (c.buy ? 1u : 0u) + (c.sell ? 2u : 0u);
    ASSERT_TRUE(pumpUntil([&] { return calls.calls.size() == sent; }));
    // With nothing expected, the wait above is over at once. Settling and counting again catches a
    // request or a call too many.
    ASSERT_TRUE(settle());
    EXPECT_EQ(calls.calls.size(), sent);
    EXPECT_EQ(server->requests().size(), sent);
    if (c.buy) {
      // The item is nested under "item", so its own id 47001 does not meet the identity id 4711 at
      // the top level.
      EXPECT_EQ(bodyOf(c.buy), game({{"item", item}}));
    }
    if (c.sell) {
      // Two requests carry this name, one from each sell function, so bodyOf, which insists on
      // exactly one, cannot be used.
      auto got = server->requests(c.sell);
      ASSERT_EQ(got.size(), 2u);
      EXPECT_EQ(got[0].body, game({{"item", item}}));
    }
  }
  // A kind given as text does not equal the number.
  Calls calls;
  // The kind is compared with its type: "5" would not match 5. Code that reads a kind from text
  // has to convert it first.
  EXPECT_FALSE(netRequest_Sell(std::to_string(ITEM_TYPE_PROP), json::object(), calls.cb()));
}

TEST_F(WrapperTest, EquipmentCardBuildsFiveFieldsAndLeavesEmptyOnesOut) {
  // This key is treated differently from one table to another: its entry is left out of cards and
  // bagCards but kept in turn.
  const std::string mainCard = MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID;
  Calls calls;
  // Each table is reduced to one value per key: index for cards and bagCards, id for turn, the sid
  // inside active_skill for skills, and sid for coverSkills. Entry s2 has no active_skill and
  // disappears, and t1 sends its id 301 rather than its index 1.
  netRequest_EquipmentCard(
      json{{"c1", {{"index", 1}, {"id", 9}}}, {mainCard, {{"index", 999999}}}, {"c2", {{"index", 2}}}},
      json{{"b1", {{"index", 5}}}, {mainCard, {{"index", 6}}}},
      json{{"t1", {{"id", 301}, {"index", 1}}}, {mainCard, {{"id", 302}}}},
      json{{"s1", {{"active_skill", {{"sid", "sk-1"}}}}}, {"s2", {{"index", 3}}}},
      json{{"v1", {{"sid", "cov-1"}}}}, calls.cb());
  ASSERT_TRUE(pumpUntil([&] { return calls.calls.size() == 1; }));
  EXPECT_EQ(bodyOf("pass.EquipmentCard"),
            game({{"cards", {{"c1", 1}, {"c2", 2}}},
                  {"bagCards", {{"b1", 5}}},
                  {"turn", {{"t1", 301}, {mainCard, 302}}},
                  {"skills", {{"s1", "sk-1"}}},
                  {"coverSkills", {{"v1", "cov-1"}}}}));

  server->clearRequests();
  // The bag holds just the main card. Once that is filtered out the table is empty, and the field
  // is dropped instead of being sent as an empty list. Null for the last table counts as empty
  // too, so the identity fields are all that remains.
  netRequest_EquipmentCard(json::object(), json{{mainCard, {{"index", 1}}}}, json::object(),
                           json::object(), nullptr, calls.cb());
  // The record of calls was not cleared along with the server's requests, so the second reply
  // brings the count to 2.
  ASSERT_TRUE(pumpUntil([&] { return calls.calls.size() == 2; }));
  EXPECT_EQ(bodyOf("pass.EquipmentCard"), game(json::object()));
}

// Text counts as a number only if all of it is one, apart from blanks around it: " 7 " gives 7 and
// "12a" gives null. Exponent and hexadecimal forms are read, so "1e2" is 100 and "0x10" is 16. The
// words "inf" and "nan" are turned down, and true is not taken as 1.
TEST(RequestNumberTest, ConvertsNumbersAndNumericTextOnly) {
  struct Case {
    json in, out;
  } cases[] = {
      {12, 12},         {2.5, 2.5},       {"12", 12},       {" 7 ", 7},    {"-3", -3},
      {"1e2", 100.0},   {"0.5", 0.5},     {"0x10", 16},     {"", nullptr}, {"12a", nullptr},
      {"abc", nullptr}, {"inf", nullptr}, {"nan", nullptr}, {true, nullptr},
      {json::array(), nullptr},           {nullptr, nullptr},
  };
  for (const auto& c : cases) {
    // The dump keeps the quotes of a text, so a failure tells the input "12" from the number 12.
    SCOPED_TRACE(c.in.dump());
    // JSON numbers compare by value across integer and floating point, so this fixes the value of
    // the result but not its number type.
    EXPECT_EQ(requestNumber(c.in), c.out);
  }
}

}  // namespace
}  // namespace coretest
