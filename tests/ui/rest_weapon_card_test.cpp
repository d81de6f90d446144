// The weapon card: the lines it fills from a weapon row, the attack default, and the
// attribute list (order, captions, height, separator line).
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit_test_support.h"
#include "platform/ui/image_view.h"
#include "platform/ui/list_view.h"
#include "platform/ui/text.h"
#include "ui/weapon_card.h"

namespace kittest {
namespace {

using json = nlohmann::json;

// Builds weapon cards from JSON rows and reads back the widgets found by name under the card's
// root. One test fills a card from a hand-written row, one from a row of the shipped equipment
// table, and one varies which attribute fields are present and checks the resulting list. In the
// first two, a LookupCollector created before the card must end up with no reports.
class WeaponCardTest : public KitTest {
 protected:
  static std::string label(tw::Node* root, const char* name) {
    return tw::ui::find<tw::ui::Text>(root, name)->getString();
  }
};

TEST_F(WeaponCardTest, FillsTheLinesFromTheRow) {
  tw::ui::LookupCollector lookups;
  auto card = WeaponCardLayer::create(3, {{"weaponIcon", "w_3001.png"}, {"name", "<i>烈焰剑</i>"}, {"rareRank", "S"},
                                          {"roleLevel", 12}, {"rareLv", 4}, {"mAtk", 88}});
  // gtest evaluates the streamed message only when the check fails, so front() is not called on an
  // empty list.
  ASSERT_TRUE(lookups.reports().empty()) << lookups.reports().front();
  scene->addChild(card);
  auto* r = card->root();
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(r, "icon")->getTextureFile(), "icon/weapon/w_3001.png");
  // The picture number comes from rareLv (4), while the "rare" line shows rareRank ("S").
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(r, "quality")->getTextureFile(), "ui/common/text_quality_4.png");
  EXPECT_EQ(label(r, "name"), "<i>烈焰剑</i>");
  EXPECT_EQ(label(r, "rare"), "S");
  EXPECT_EQ(label(r, "hr"), "12");
  EXPECT_EQ(label(r, "pAtk"), "0") << "absent physical attack shows 0";
  EXPECT_EQ(label(r, "mAtk"), "88");
  EXPECT_EQ(card->classId, 3);
  renderFrame();
}

TEST_F(WeaponCardTest, AShippedWeaponRowFillsEveryLine) {
  std::ifstream in(resDir() + "/conf/MHandEquipment.json");
  const json row = json::parse(in).at("30002");
  tw::ui::LookupCollector lookups;
  auto card = WeaponCardLayer::create(1, row);
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
  auto* r = card->root();
  // The expected values are read from the row itself, so the table's numbers may change, but its
  // field types must stay as read here.
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(r, "icon")->getTextureFile(), "icon/weapon/" + row["weaponIcon"].get<std::string>());
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(r, "quality")->getTextureFile(),
            "ui/common/text_quality_" + std::to_string(row["rareLv"].get<int>()) + ".png");
  EXPECT_EQ(label(r, "name"), row["name"].get<std::string>());
  EXPECT_EQ(label(r, "rare"), row["rareRank"].get<std::string>());
  EXPECT_EQ(label(r, "hr"), std::to_string(row["roleLevel"].get<int>()));
  EXPECT_EQ(label(r, "pAtk"), std::to_string(row["pAtk"].get<int>()));
}

TEST_F(WeaponCardTest, AttributeListHoldsThePresentFieldsInTableOrder) {
  struct Case {
    const char* what;
    json extra;
    std::vector<std::string> captions, values;
  };
  // A json object sorts its keys, so "earthatk" comes before "hp" however it is written. HP first
  // therefore proves that the card uses its own order. In the last case pAtk is present yet gets
  // no entry.
  const std::vector<Case> cases = {
      {"none", json::object(), {}, {}},
      {"hp and earth attack, given in reverse", {{"earthatk", 7}, {"hp", 1200}}, {"HP", "土攻击"}, {"1200", "7"}},
      {"first and last", {{"earthresi", 3}, {"pDef", 40}, {"pAtk", 55}}, {"物防", "土抗性"}, {"40", "3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // mAtk is in this base row, and the "none" case still expects an empty list.
    json w = {{"weaponIcon", "a.png"}, {"name", "剑"}, {"rareRank", 1}, {"roleLevel", 1}, {"rareLv", 1}, {"mAtk", 1}};
    w.update(c.extra);
    auto card = WeaponCardLayer::create(1, w);
    const auto& items = card->attrListLayer->getItems();
    // Must stop on a mismatch, because the loop below indexes the expected vectors by item number.
    ASSERT_EQ(items.size(), c.captions.size());
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(tw::ui::find<tw::ui::Text>(items[i].get(), "name")->getString(), c.captions[i]);
      EXPECT_EQ(tw::ui::find<tw::ui::TextBMFont>(items[i].get(), "value")->getString(), c.values[i]);
      EXPECT_EQ(items[i]->getContentSize().width, 440);
      EXPECT_EQ(items[i]->getContentSize().height, 28);
    }
    // Two items give 56. With none, the height is 0 and the line is hidden.
    EXPECT_EQ(card->attrListLayer->getContentSize().height, 28.0f * static_cast<float>(items.size()));
    EXPECT_EQ(card->attrLine->isVisible(), !items.empty());
  }
}

}  // namespace
}  // namespace kittest
