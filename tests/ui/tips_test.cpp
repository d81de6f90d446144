// The skill tips over the real weapon-skill table: the lines each tip fills, the attendant
// sum over learned parts, the slots a hero tip lists, and how each closes.
#include <fstream>
#include <string>
#include <vector>

#include "data/constants.h"
#include "kit_test_support.h"
#include "ui/pop_layout_effect.h"
#include "ui/skill_tips.h"

namespace kittest {
namespace {

using json = nlohmann::json;

// Opens the three kinds of skill tip and compares their named text and picture widgets with the
// skill or hero data passed in. The skill and attendant tips wrap their content in a pop-up, so
// their lines are looked up under popup()->getPopLayer(), while the hero tip is filled by setData
// and searched directly. Closing is driven through simulated touches on the manual clock.
class TipTest : public KitTest {
 protected:
  static std::string label(tw::Node* root, const char* name) {
    return tw::ui::find<tw::ui::Text>(root, name)->getString();
  }
};

TEST_F(TipTest, SkillTipFillsItsLinesAndTellsItsOpenerWhenClosed) {
  int closed = 0;
  tw::ui::LookupCollector lookups;
  // No subDesc is given, so the sub description line is expected to be empty.
  auto tip = TipSkill::create({{"name", "旋风斩"}, {"icon", "skill/w_1_1.png"}, {"playerDesc", "<b>范围</b>攻击"}, {"lv", 3}},
                              [&] { ++closed; });
  scene->addChild(tip);
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
  auto* content = tip->popup()->getPopLayer();
  EXPECT_EQ(label(content, "lb_skill_name"), "旋风斩");
  EXPECT_EQ(label(content, "lb_skill_desp_main"), "<b>范围</b>攻击");
  EXPECT_EQ(label(content, "lb_skill_lv"), "3");
  EXPECT_EQ(label(content, "lb_skill_desp_sub"), "");
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(content, "img_skill_icon")->getTextureFile(), "skill/w_1_1.png");
  // Lets the pop-in finish first, since the pop-up ignores outside taps until then.
  step(0.25f);
  tap({20, 20});
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(tip->getParent(), scene.get()) << "the tip's own node stays, empty";
  EXPECT_EQ(tip->getChildrenCount(), 0u);
}

TEST_F(TipTest, AttendantSkillSumsTheLearnedParts) {
  const int L = SKILL_PART_STATUS_LEARNED, U = SKILL_PART_STATUS_UNLOCK;
  struct Case {
    const char* name;
    json parts, values;
    std::string sub, lv;
  };
  // Each @ in subDesc takes the sum of the values whose part is learned, and the level is the
  // number of learned parts. In the first case 5 + 9 = 14 with the 7 left out, so the level is 2.
  // A learned part without a value adds nothing but still counts: the values [4] for two parts
  // give 4 at level 2.
  const std::vector<Case> cases = {
      {"parts 1 and 3 learned", json::array({L, U, L}), json::array({5, 7, 9}), "加14攻击，14防御", "2"},
      {"none learned", json::array({U, U, U}), json::array({5, 7, 9}), "加0攻击，0防御", "0"},
      {"fractions", json::array({L, L}), json::array({0.5, 1}), "加1.5攻击，1.5防御", "2"},
      {"fewer values than parts", json::array({L, L}), json::array({4}), "加4攻击，4防御", "2"},
      {"no parts at all", nullptr, nullptr, "加0攻击，0防御", "0"},
  };
  for (const auto& c : cases) {
    json skill = {{"name", "守护"}, {"icon", "skill/a.png"}, {"playerDesc", "描述"}, {"subDesc", "加@攻击，@防御"}};
    // A null case leaves the key out of the skill altogether instead of storing a null.
    if (!c.parts.is_null()) skill["parts"] = c.parts;
    if (!c.values.is_null()) skill["variableValue"] = c.values;
    auto tip = TipAttendantSkill::create(skill);
    auto* content = tip->popup()->getPopLayer();
    EXPECT_EQ(label(content, "lb_skill_desp_sub"), c.sub) << c.name;
    EXPECT_EQ(label(content, "lb_skill_lv"), c.lv) << c.name;
    EXPECT_EQ(label(content, "lb_skill_name"), "守护") << c.name;
  }
}

TEST_F(TipTest, AttendantSkillTipOnAShippedSkillRow) {
  std::ifstream in(resDir() + "/conf/AttendantSkills.json");
  const json rows = json::parse(in);
  json skill = rows.at("811");
  // The parts array set below has one status for each of these two entries, so a row of another
  // length must stop the test.
  ASSERT_EQ(skill["trainItemNum"].size(), 2u);
  skill["parts"] = json::array({SKILL_PART_STATUS_LEARNED, SKILL_PART_STATUS_UNLOCK});
  tw::ui::LookupCollector lookups;
  auto tip = TipAttendantSkill::create(skill);
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
  auto* content = tip->popup()->getPopLayer();
  std::string sub = skill["subDesc"].get<std::string>();
  // Only the first part is learned, so the sum is just the first value. This replaces a single @,
  // and std::string::replace throws if the description has none.
  sub.replace(sub.find('@'), 1, std::to_string(skill["variableValue"][0].get<int>()));
  EXPECT_EQ(label(content, "lb_skill_desp_sub"), sub);
  EXPECT_EQ(label(content, "lb_skill_desp_main"), skill["playerDesc"].get<std::string>());
  EXPECT_EQ(label(content, "lb_skill_name"), skill["name"].get<std::string>());
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(content, "img_skill_icon")->getTextureFile(), skill["icon"].get<std::string>());
}

TEST_F(TipTest, HeroTipListsTheFilledSlotsAndClosesOnAnyRelease) {
  std::vector<json> shown;
  // The factory is set on the class, so it serves each tip made until it is replaced. It holds a
  // reference to the local list and records the rows it is handed.
  TipRoleSkills::setSkillItemFactory([&](const json& skill) {
    shown.push_back(skill);
    return tw::ui::Layout::create();
  });
  struct Case {
    const char* name;
    json hero;
    size_t items;
  };
  const json base = {{"characterIcon", "role/head_1.png"}, {"lv", 12}, {"name", "阿狸"}, {"id", 1},
                     {"acquiredSkills", {{"60001", 4}, {"60002", 2}}}};
  json twoSkills = base;
  // A slot may name its skill as a number or as a string, and both forms must find their row. The
  // 0 and -9 slots produce no item.
  twoSkills["selectedWeaponSkills"] = {{"1", 60001}, {"2", "60002"}, {"3", 0}, {"4", -9}};
  json noSlots = base;
  json unknownSkill = base;
  unknownSkill["selectedWeaponSkills"] = {{"1", 99999}};
  const std::vector<Case> cases = {
      {"two skills, an empty and a locked slot", twoSkills, 2},
      {"no slots", noSlots, 0},
      {"a skill the table lacks", unknownSkill, 0},
  };
  for (const auto& c : cases) {
    // The factory appends on each call, so the rows of the previous case have to go.
    shown.clear();
    tw::ui::LookupCollector lookups;
    auto tip = TipRoleSkills::create();
    tip->setData(c.hero);
    scene->addChild(tip);
    EXPECT_EQ(tip->grid()->getItemCount(), c.items) << c.name;
    EXPECT_EQ(label(tip.get(), "lb_name"), "阿狸") << c.name;
    EXPECT_EQ(label(tip.get(), "lb_lv"), "12") << c.name;
    EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(tip.get(), "img_head")->getTextureFile(), "role/head_1.png");
    EXPECT_TRUE(lookups.reports().empty()) << c.name << ": " << lookups.reports().front();
    tip->removeFromParent();
  }
  // The rows are the table's own with the hero's levels.
  shown.clear();
  auto tip = TipRoleSkills::create();
  tip->setData(twoSkills);
  // The tip is not on the scene yet: setData alone builds the items.
  ASSERT_EQ(shown.size(), 2u);
  for (const auto& s : shown) {
    // Skill 60001 was acquired at level 4 and 60002 at level 2, and the level must follow the id
    // rather than the slot.
    EXPECT_EQ(s.value("lv", 0), s.value("name", "") == "大剑技1" ? 4 : 2) << s.dump();
  }
  scene->addChild(tip);
  step(0.25f);
  press({667, 375});  // on the tip itself
  // A press leaves the tip open and the release closes it, even over the tip's own area.
  EXPECT_EQ(tip->getParent(), scene.get());
  release({667, 375});
  EXPECT_EQ(tip->getParent(), nullptr);
  // Brings back the default item for the tip below and drops the lambda that refers to the local
  // list.
  TipRoleSkills::setSkillItemFactory(nullptr);

  // The default item shows the skill too.
  auto plain = TipRoleSkills::create();
  plain->setData(twoSkills);
  ASSERT_EQ(plain->grid()->getItemCount(), 2u);
  EXPECT_FALSE(tw::ui::find<tw::ui::ImageView>(plain->grid()->getItem(0), "icon")->getTextureFile().empty());
}

}  // namespace
}  // namespace kittest
