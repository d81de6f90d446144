// Fighters from hero records and monster rows: attribute records, level scaling, grid styles,
// skill places and their triggers, heroes' chosen weapon skills, team buffs and waits.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "map/model/basic_attribute.h"
#include "map/model/fighter.h"
#include "map/model/json_release.h"
#include "map/model/team.h"
#include "squad_test_support.h"

using nlohmann::json;

namespace {

// The extra braces around the buff make "buffs" a list holding one record, so a row's "hits" is a
// list of stages that each carry a list of buffs. Tests build their expected hits with this same
// function, so a change of shape here moves both sides of those comparisons.
json hit(int stage, int buffType) { return {{"stage", stage}, {"buffs", {{{"buffType", buffType}, {"value", 1}}}}}; }

// Holds the tables that the fighters below are built from. GoogleTest makes a new fixture object
// and runs SetUp for each test, so the rows are written again before each one, including after the
// last test, which replaces RoleSkill_1 in its middle. The expected numbers further down are
// derived from these rows, so changing a value here means working them out again.
class FighterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The gaps are deliberate inputs: 190001 has a text between two skill ids, 190002 has speed 0
    // and a size other than 5, and 190003 names skill 999999, which has no row in the skill table.
    conf.write("Monster1", {
        {"190001", {{"id", 190001}, {"name", "木桩"}, {"spineName", "anim/stake"}, {"icon", "icon/stake.png"},
                    {"fightImage", "fight/stake.png"}, {"isDayFirst", 1}, {"commAtkType", "物理"},
                    {"commAtkFactor", 0.8}, {"size", 5}, {"bioType", 2}, {"hpMax", 10}, {"pAtk", 3},
                    {"critical", 2}, {"speed", 100}, {"skill", {910001, "abc", 910002}}}},
        {"190002", {{"id", 190002}, {"name", "巨石"}, {"spineName", "anim/rock"}, {"size", 43}, {"skill", ""},
                    {"commAtkType", "魔法"}, {"hpMax", 40}, {"speed", 0}}},
        {"190003", {{"id", 190003}, {"name", "石像"}, {"spineName", "anim/statue"}, {"skill", {999999, 910002}},
                    {"hpMax", 20}, {"pDmg", 2}}},
    });
    // 910001 has no "lv" while 910002 has its own level 2, which lets one monster show both where
    // a skill's level comes from the monster and where the row decides it.
    conf.write("MonsterSkillSmall-NEW", {
        {"910001", {{"id", 910001}, {"name", "坚壁"}, {"skillClass", 5}, {"spineAnim", "anim/guard"},
                    {"hits", {hit(1, 25017), hit(2, 25001), hit(6, 25002)}}}},
        {"910002", {{"id", 910002}, {"name", "重击"}, {"skillClass", 4}, {"lv", 2}, {"hits", {hit(5, 25003)}}}},
    });
    // Three kinds of row sit side by side: 60001 has a hit, 60002 has no "hits" key and 60004 has
    // an empty list. The last two must both end as an empty skill place.
    conf.write("RoleSkill_1", {
        {"60001", {{"id", 60001}, {"name", "大剑技1"}, {"skillClass", 4}, {"hits", {hit(1, 25004)}}}},
        {"60002", {{"id", 60002}, {"name", "大剑技2"}, {"skillClass", 4}}},
        {"60004", {{"id", 60004}, {"name", "大剑技4"}, {"skillClass", 4}, {"hits", json::array()}}},
    });
    // 60003 exists in this table and not in RoleSkill_1, so finding its name on a hero proves
    // which table was read.
    conf.write("BigSwordSkills-NEW", {
        {"60003", {{"id", 60003}, {"name", "大剑技3"}, {"skillClass", 5}, {"hits", {hit(1, 25005)}}}},
    });
  }
  squadtest::ConfFolder conf;
};

}  // namespace

TEST_F(FighterTest, AttributeRecords) {
  const BasicAttribute fresh = BasicAttribute::create();
  EXPECT_EQ(fresh.apMax, 100);
  EXPECT_EQ(fresh.pDmg, 1);
  EXPECT_EQ(fresh.mDmg, 1);
  for (const std::string& name : BasicAttribute::numericFields()) {
    if (name == "apMax" || name == "pDmg" || name == "mDmg") continue;
    // The dereference relies on field() knowing each name that numericFields() lists; a listed
    // name without a field would crash here instead of failing neatly.
    EXPECT_EQ(*fresh.field(name), 0) << name;
  }
  // The loop above can't notice a name missing from the list, since it walks that same list, so
  // the count is pinned separately.
  EXPECT_EQ(BasicAttribute::numericFields().size(), 30u);
  EXPECT_EQ(fresh.toJson()["elementAtk"], json({0, 0, 0, 0, 0}));
  EXPECT_EQ(fresh.toJson()["elementDef"], json({0, 0, 0, 0, 0}));
  // angerTime is optional: while unset it is left out of the JSON altogether, not written as null
  // or 0.
  EXPECT_FALSE(fresh.toJson().contains("angerTime"));

  const BasicAttribute some = BasicAttribute::create(
      {{"hpMax", 30}, {"wings", 7}, {"pAtk", "12"}, {"elementAtk", {1, 2}}, {"apRecovery", 4}});
  // Names just what should differ from a default record: the text "12" is read as the number 12,
  // the two element values are filled up to five with zeros, and the unknown "wings" leaves no
  // trace.
  BasicAttribute expected;
  expected.hpMax = 30;
  expected.pAtk = 12;
  expected.elementAtk = {1, 2, 0, 0, 0};
  expected.apRecovery = 4;
  EXPECT_EQ(some, expected);
  EXPECT_EQ(some.field("wings"), nullptr);
}

TEST_F(FighterTest, AttributeNamesAreReadExactly) {
  // Every known name is read into its own field, and only that one.
  const BasicAttribute fresh = BasicAttribute::create();
  for (const std::string& name : BasicAttribute::numericFields()) {
    SCOPED_TRACE(name);
    // 7.5 differs from the defaults 0, 1 and 100, so a value that lands in the wrong field, or in
    // none, shows up in the inner loop. The unknown "zz" rides along to show that it disturbs
    // nothing.
    const BasicAttribute one = BasicAttribute::create({{name, 7.5}, {"zz", 1}});
    for (const std::string& other : BasicAttribute::numericFields())
      EXPECT_EQ(*one.field(other), other == name ? 7.5 : *fresh.field(other)) << other;
    EXPECT_EQ(one.toJson()[name], 7.5);
  }
  // Names near a known one are not it.
  for (const char* name : {"", "a", "h", "hp", "hpMa", "hpMaxx", "HpMax", "speeds", "spee", "p", "pAt", "mDmgs",
                           "elementAtk", "angerTime", "isSeal", "apRecovery", "vertig", "\xff"}) {
    SCOPED_TRACE(name);
    // elementAtk, angerTime, isSeal and apRecovery are real members, yet field() gives null for
    // them too, because it serves the plain numeric fields and not the array or the optional ones.
    EXPECT_EQ(fresh.field(name), nullptr);
    json record = json::object();
    record[name] = 3;
    BasicAttribute read = BasicAttribute::create(record);
    // Three of the names above belong to optional members that create() may have filled with the
    // 3. Clearing them lets one comparison serve the whole list; elementAtk needs no such step,
    // because a bare 3 is not a list and leaves its zeros alone.
    read.angerTime.reset();
    read.isSeal.reset();
    read.apRecovery.reset();
    EXPECT_EQ(read, fresh);
  }
  // A record of every kind of key at once: known, array, optional and unknown.
  const BasicAttribute all = BasicAttribute::create({{"apMax", 90},
                                                     {"angerTime", 2},
                                                     {"critical", "15"},
                                                     {"elementDef", {1, "x", 3, 4, 5, 6}},
                                                     {"isSeal", "yes"},
                                                     {"vertigo", true},
                                                     {"vampire", 0.25},
                                                     {"zeta", 9}});
  // In elementDef the text "x" becomes 0 and the sixth value is dropped. isSeal given as text and
  // vertigo given as a boolean are expected to leave the defaults, so neither is set here.
  BasicAttribute expected;
  expected.apMax = 90;
  expected.angerTime = 2;
  expected.critical = 15;
  expected.elementDef = {1, 0, 3, 4, 5};
  expected.vampire = 0.25;
  EXPECT_EQ(all, expected);
}

TEST_F(FighterTest, FlatRecordsAreEmptiedBeforeTheyGo) {
  struct Case {
    const char* what;
    json value;
    json after;
  };
  // A record or list is emptied when none of its direct values is itself a record or list; one
  // nested value is enough to leave the whole untouched. An emptied value keeps its kind: a record
  // becomes {} and a list [], not null. Plain values stay as they are.
  const Case cases[] = {
      {"a record of plain values", {{"damage", 12}, {"name", "x"}, {"none", nullptr}}, json::object()},
      {"a list of plain values", json::array({1, "a", nullptr, true}), json::array()},
      {"an empty record", json::object(), json::object()},
      {"a record holding a list", {{"a", 1}, {"b", {1, 2}}}, {{"a", 1}, {"b", {1, 2}}}},
      {"a list holding a record", json::array({1, {{"a", 1}}}), json::array({1, {{"a", 1}}})},
      {"a number", 4, 4},
      {"a text", "t", "t"},
      {"null", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table is const and releaseFlat changes its argument in place, so each case works on a
    // copy.
    json v = c.value;
    releaseFlat(v);
    EXPECT_EQ(v, c.after);
  }
  // A fighter lets its records go whatever they came to hold.
  auto f = std::make_shared<Fighter>();
  f->statistics["damage"] = 40;
  // A list inside statistics makes that record no longer flat, while extraSkills and propursal
  // stay flat, so the destructor meets both kinds.
  f->statistics["hits"] = {1, 2};
  f->extraSkills["1"] = 60001;
  f->propursal = json::array({60001, 60002});
  // The starting statistics must still read 0 after this fighter's own damage was set to 40.
  EXPECT_EQ(Fighter::freshStatistics(), json({{"damage", 0}}));
  // f is the sole owner, so the destructor runs here. Nothing is checked afterwards; the test
  // passes if destruction gets through without a crash.
  f.reset();
}

TEST_F(FighterTest, FightersOneTable) {
  // make builds a fighter into the team it is given, and check reads both, because creation also
  // registers the fighter with its team.
  struct Case {
    const char* what;
    std::function<FighterPtr(Team&)> make;
    std::function<void(const Fighter&, const Team&)> check;
  };
  json hero = {{"id", 1},
               {"name", "喵剑士"},
               {"lv", 0},
               {"criticalDamage", 50},
               {"pAtk", 20},
               {"speed", 0},
               {"commAtkType", "物理"},
               {"commAtkFactor", 1.2},
               {"spineName", "anim/cat1"},
               {"acquiredSkills", {{"60001", 3}}},
               {"selectedWeaponSkills", {{"1", 60001}, {"2", -9}, {"3", 0}}}};
  // A copy to compare with later: building a fighter must not write into the hero record it was
  // handed.
  const json heroBefore = hero;
  const Case cases[] = {
      {"a hero at level 0 with critical damage 50; chosen skills fill their places, no triggers",
       [&](Team& t) { return Fighter::createFromRole(hero, t, 2, json::object()); },
       [&](const Fighter& f, const Team& t) {
         EXPECT_EQ(f.lv, 1);
         // The record gives critical damage in percent, so 50 becomes 0.5.
         EXPECT_DOUBLE_EQ(f.originAttrs.criticalDamage, 0.5);
         EXPECT_EQ(f.role, "cat");
         EXPECT_EQ(f.clazz, 1);
         EXPECT_EQ(f.name, "喵剑士");
         EXPECT_EQ(f.commAtkType, "p");
         EXPECT_EQ(f.commAtkFactor, 1.2);
         EXPECT_EQ(f.hitRateTime, 600);  // speed 0 counts as 1
         EXPECT_EQ(f.curPosition, 2);
         // This record has no hpMax, so the hero starts with 0 hit points.
         EXPECT_EQ(f.hp, 0);
         EXPECT_EQ(f.teamSide, "left");
         // A hero has four places whatever was chosen, and the choice under "1" goes to index 0.
         // Here -9 and 0 are no skill ids and "4" is missing, so the other three places stay null.
         ASSERT_EQ(f.skills.size(), 4u);
         EXPECT_EQ(f.skills[0]["id"], 60001);
         EXPECT_EQ(f.skills[0]["lv"], 3);
         EXPECT_EQ(f.skills[0]["hits"], json({hit(1, 25004)}));
         EXPECT_TRUE(f.skills[1].is_null());
         EXPECT_TRUE(f.skills[2].is_null());
         EXPECT_TRUE(f.skills[3].is_null());
         // Skill 60001 does have a hit, yet a hero gets no triggers from it; the monsters below
         // do.
         EXPECT_TRUE(f.triggers.empty());
         EXPECT_EQ(hero, heroBefore);
         EXPECT_EQ(t.fighters.at(2).get(), &f);
       }},
      {"a text, a row without hits, the skill id's band, a fraction",
       [&](Team& t) {
         json h = hero;
         // Each entry fails or succeeds for its own reason: an id as text is not accepted, 60002
         // has no hits, 60003 is found in another table, 1.5 is no whole id, and "5" lies beyond
         // the four places.
         h["selectedWeaponSkills"] = {{"1", "60001"}, {"2", 60002}, {"3", 60003}, {"4", 1.5}, {"5", 60001}};
         return Fighter::createFromRole(h, t, 1, json::object());
       },
       [](const Fighter& f, const Team&) {
         ASSERT_EQ(f.skills.size(), 4u);
         EXPECT_TRUE(f.skills[0].is_null());
         EXPECT_TRUE(f.skills[1].is_null());
         EXPECT_EQ(f.skills[2]["name"], "大剑技3");  // from the band's table, not the hero's
         // acquiredSkills has no entry for 60003, so its level falls back to 1.
         EXPECT_EQ(f.skills[2]["lv"], 1);
         EXPECT_TRUE(f.skills[3].is_null());
         EXPECT_TRUE(f.triggers.empty());
       }},
      {"a row whose hits are empty leaves its place empty",
       [&](Team& t) {
         json h = hero;
         h["selectedWeaponSkills"] = {{"1", 60004}, {"2", 60001}};
         return Fighter::createFromRole(h, t, 1, json::object());
       },
       [](const Fighter& f, const Team&) {
         ASSERT_EQ(f.skills.size(), 4u);
         EXPECT_TRUE(f.skills[0].is_null());
         // The second choice stays at index 1; an empty place before it does not shift it forward.
         EXPECT_EQ(f.skills[1]["id"], 60001);
         EXPECT_TRUE(f.triggers.empty());
       }},
      {"team buffs: a fraction multiplies, another value adds, an unknown name does nothing",
       [&](Team& t) {
         json h = hero;
         h["def"] = 10;
         return Fighter::createFromRole(
             h, t, 1, {{"pAtk", {{"value", 0.5}, {"count", 3}}}, {"def", {{"value", 3}}}, {"luck", {{"value", 9}}}});
       },
       [](const Fighter& f, const Team&) {
         // 20 × (1 + 0.5) = 30, so the buff's "count" of 3 does not multiply the fraction. def
         // takes the other path, 10 + 3 = 13, and "luck" matches no attribute.
         EXPECT_EQ(f.originAttrs.pAtk, 30);
         EXPECT_EQ(f.originAttrs.def, 13);
         EXPECT_EQ(f.curAttrs.pAtk, 30);
       }},
      {"a monster at level 4, size 5, skill places with a text between",
       [](Team& t) { return Fighter::createFromMonsterId(190001, t, 3, 4); },
       [](const Fighter& f, const Team& t) {
         EXPECT_EQ(f.lv, 4);
         // At level 4, hpMax, pAtk and def each gain 4 - 1 = 3: 10 to 13, 3 to 6, 0 to 3. critical
         // goes from 2 to 8 and apMax from its default 100 to 400, four times each, while speed
         // and pDmg keep their values.
         EXPECT_EQ(f.originAttrs.hpMax, 13);
         EXPECT_EQ(f.originAttrs.pAtk, 6);
         EXPECT_EQ(f.originAttrs.def, 3);  // floor(0 + 3)
         EXPECT_EQ(f.originAttrs.critical, 8);
         EXPECT_EQ(f.originAttrs.speed, 100);
         EXPECT_EQ(f.originAttrs.apMax, 400);
         EXPECT_EQ(f.originAttrs.pDmg, 1);
         // Hit points start at the scaled hpMax, not at the row's 10.
         EXPECT_EQ(f.hp, 13);
         EXPECT_EQ(f.hitRateTime, 6);
         EXPECT_EQ(f.gridStyle, 1);
         EXPECT_TRUE(f.isDayFirst);
         EXPECT_EQ(f.mid, 190001);
         EXPECT_EQ(f.bioType, 2);
         EXPECT_EQ(f.commAtkType, "p");
         EXPECT_EQ(f.commAtkFactor, 0.8);
         // Size 5 became grid style 1, which covers a single position.
         EXPECT_EQ(t.targetsPool.size(), 1u);
         ASSERT_EQ(f.skills.size(), 3u);
         EXPECT_EQ(f.skills[0]["id"], 910001);
         EXPECT_EQ(f.skills[0]["lv"], 4);
         // The text "abc" keeps its place as null, so 910002 stays at index 2 as in the row's
         // list.
         EXPECT_TRUE(f.skills[1].is_null());
         EXPECT_EQ(f.skills[2]["id"], 910002);
         EXPECT_EQ(f.skills[2]["lv"], 2);  // the row's own level stands
         // Three passive hits then one active hit, in order.
         ASSERT_EQ(f.triggers.size(), 4u);
         for (int i = 0; i < 3; ++i) {
           EXPECT_EQ(f.triggers[i]["category"], "被动");
           EXPECT_EQ(f.triggers[i]["curCounter"], 0);
           EXPECT_EQ(f.triggers[i]["spineName"], "anim/guard");
         }
         EXPECT_EQ(f.triggers[0]["stage"], 1);
         EXPECT_EQ(f.triggers[1]["stage"], 2);
         EXPECT_EQ(f.triggers[2]["stage"], 6);
         // The first trigger of a skill carries the list of all its hits' triggers, here three;
         // the second one has no such key.
         ASSERT_EQ(f.triggers[0]["triggers"].size(), 3u);
         EXPECT_EQ(f.triggers[0]["triggers"][2]["stage"], 6);
         EXPECT_FALSE(f.triggers[1].contains("triggers"));
         EXPECT_EQ(f.triggers[3]["category"], "主动");
         EXPECT_FALSE(f.triggers[3].contains("spineName"));
         // An id may be given as text or number, and the result points at the record held in the
         // fighter's own skills, not at a copy.
         EXPECT_EQ(f.getSkill("910002"), &f.skills[2].get());
         EXPECT_EQ(f.getSkill(424242), nullptr);
         EXPECT_FALSE(f.checkHasSkill(424242));
       }},
      {"a level as text; no skills; a magic attack; speed 0",
       [](Team& t) { return Fighter::createFromMonsterId("190002", t, 4, "2"); },
       [](const Fighter& f, const Team& t) {
         EXPECT_EQ(f.lv, 2);
         EXPECT_EQ(f.originAttrs.hpMax, 41);
         EXPECT_EQ(f.gridStyle, 43);
         EXPECT_TRUE(f.skills.empty());
         EXPECT_EQ(f.commAtkType, "m");
         EXPECT_FALSE(f.isDayFirst);
         EXPECT_EQ(f.hitRateTime, 600);
         // Covers positions 1 to 3 from position 4.
         for (int p = 1; p <= 4; ++p) EXPECT_EQ(t.targetsPool.at(p).get(), &f) << p;
         // One fighter fills four positions of targetsPool but counts once in fighters, so the two
         // sizes must not be taken for each other.
         EXPECT_EQ(t.fighters.size(), 1u);
       }},
      {"a level that is no number counts as 1; a skill id the table lacks leaves its place empty",
       [](Team& t) { return Fighter::createFromMonsterId(190003, t, 1, "high"); },
       [](const Fighter& f, const Team&) {
         EXPECT_EQ(f.lv, 1);
         EXPECT_EQ(f.originAttrs.hpMax, 20);
         EXPECT_EQ(f.originAttrs.pDmg, 2);  // never scaled
         ASSERT_EQ(f.skills.size(), 2u);
         EXPECT_TRUE(f.skills[0].is_null());
         EXPECT_EQ(f.skills[1]["id"], 910002);
         // The one trigger comes from 910002; the empty place adds none.
         ASSERT_EQ(f.triggers.size(), 1u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new team for each case keeps positions and targets of one fighter from reaching the next.
    Team team("left");
    FighterPtr f = c.make(team);
    ASSERT_NE(f, nullptr);
    // A failed ASSERT inside a check leaves just that lambda, so later cases still run, whereas
    // the ASSERT_NE above ends the whole test before a null fighter is used.
    c.check(*f, team);
  }

  Team right("right");
  // An unknown monster id gives null and must leave the team as it was, without a half-registered
  // fighter.
  EXPECT_EQ(Fighter::createFromMonsterId(424242, right, 1, 3), nullptr);
  EXPECT_TRUE(right.fighters.empty());
  // The wait is 600 divided by speed, with speeds below 1 counted as 1: 0.5 gives 600 and not
  // 1200, a negative speed gives 600, and 2 gives 300.
  EXPECT_EQ(Fighter::waitFor(0.5), 600);
  EXPECT_EQ(Fighter::waitFor(-3), 600);
  EXPECT_EQ(Fighter::waitFor(2), 300);
}

TEST_F(FighterTest, RaisingAttributesKeepsTheBuffChanges) {
  Team team("left");
  auto f = Fighter::createFromRole({{"id", 1}, {"pAtk", 20}, {"hpMax", 100}, {"def", 5}}, team, 1, json::object());
  f->curAttrs.pAtk += 7;  // a buff
  // upAttrs adds the difference between new and old base values to the current ones. pAtk goes
  // from 20 to 25, so the buffed 27 becomes 32; copying 25 over it would lose the buff. def is
  // unchanged, so its difference is 0.
  f->upAttrs({{"pAtk", 25}, {"hpMax", 150}, {"def", 5}});
  EXPECT_EQ(f->originAttrs.pAtk, 25);
  EXPECT_EQ(f->curAttrs.pAtk, 32);
  EXPECT_EQ(f->originAttrs.hpMax, 100);  // hpMax is not raised this way
  EXPECT_EQ(f->curAttrs.def, 5);
}

TEST_F(FighterTest, HeroesOfEveryBattleShareOneRecordPerSkillRowAndLevel) {
  const json hero = {{"id", 1},
                     {"name", "喵剑士"},
                     {"selectedWeaponSkills", {{"1", 60001}, {"2", 60003}}},
                     {"acquiredSkills", {{"60001", 3}}}};
  // Two teams stand for two battles, so the sharing checked below reaches beyond one team.
  Team first("left"), second("left");
  const FighterPtr a = Fighter::createFromRole(hero, first, 1, json::object());
  const FighterPtr b = Fighter::createFromRole(hero, second, 1, json::object());
  json higher = hero;
  higher["acquiredSkills"]["60001"] = 4;
  const FighterPtr c = Fighter::createFromRole(higher, second, 2, json::object());
  for (std::size_t place : {0u, 1u}) {
    SCOPED_TRACE(place);
    // Both checks are about identity: equal contents in two separate records would not pass.
    EXPECT_TRUE(a->skills[place].shares(b->skills[place]));
    EXPECT_EQ(a->skills[place].get(), b->skills[place].get());
  }
  EXPECT_EQ(a->skills[0]["lv"], 3);
  EXPECT_EQ(a->skills[1]["lv"], 1);
  EXPECT_FALSE(c->skills[0].shares(a->skills[0])) << "another level is another record";
  EXPECT_EQ(c->skills[0]["lv"], 4);
  // 60003 has no acquired level for either hero, so both use level 1 and share its record although
  // their first skills differ in level.
  EXPECT_TRUE(c->skills[1].shares(a->skills[1]));

  // One hero's write is its own.
  b->skills[0].edit()["skillNumberLimit"] = 1;
  EXPECT_FALSE(a->skills[0].contains("skillNumberLimit"));
  EXPECT_FALSE(Fighter::createFromRole(hero, first, 2, json::object())->skills[0].contains("skillNumberLimit"));

  // The table written again: heroes made after it read the new row.
  conf.write("RoleSkill_1", {{"60001", {{"id", 60001}, {"name", "新剑技"}, {"skillClass", 4}, {"hits", {hit(1, 25006)}}}}});
  Team third("left");
  const FighterPtr d = Fighter::createFromRole(hero, third, 1, json::object());
  EXPECT_EQ(d->skills[0]["name"], "新剑技");
  EXPECT_EQ(d->skills[0]["hits"], json({hit(1, 25006)}));
  // The level still comes from the hero's acquiredSkills, so it stays 3 although the row is new.
  EXPECT_EQ(d->skills[0]["lv"], 3);
  EXPECT_EQ(a->skills[0]["name"], "大剑技1") << "a hero made before keeps what it read";
}
