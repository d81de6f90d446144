/*
 * Draws the battle's action list in two independent parts. Acting fighters become rows through
 * loadActSequence and add, with an arrow that move steps down beside them. The player's chosen
 * proposals live in selectData and appear in a table that exists once initReportScrollView has
 * run. The arrow relies on nowId and lastId, which clear resets together with the rows. Row
 * colours are refreshed from the fighters' current state by updateStatus.
 */
#include "battle/scene/battle_report_layer.h"

#include <algorithm>

#include "data/json_fields.h"
#include "platform/render/sprite.h"
#include "platform/scene/action.h"
#include "platform/ui/ui.h"
#include "ui/ui_kit.h"

namespace {

const tw::Color3B kLeftName{131, 255, 242}, kRightName{125, 166, 241}, kSkill{250, 116, 116}, kGrey{130, 130, 130};

std::shared_ptr<tw::ui::Text> rowText(const std::string& s, const std::string& name) {
  auto t = tw::ui::Text::create(s, uikit::fontOrDefault(BattleReportLayer::kFont), BattleReportLayer::FONT_SIZE);
  t->setName(name);
  t->setAnchorPoint(tw::Vec2{0, 1});
  t->setOpacity(BattleReportLayer::OPACITY);
  return t;
}

}  // namespace

std::shared_ptr<BattleReportLayer> BattleReportLayer::create() {
  auto l = std::make_shared<BattleReportLayer>();
  l->setName("BattleReportLayer");
  l->rootLayer = tw::ui::loadLayout("battle_report.json");
  if (!l->rootLayer) l->rootLayer = tw::ui::Widget::create();
  const tw::Size full = l->rootLayer->getContentSize();
  // Half the layout's width is kept, and the layer then takes its own size from the result.
  l->rootLayer->setContentSize(tw::Size{full.width / 2, full.height});
  if (auto* img = l->rootLayer->findChildByName("Image_1")) img->setVisible(false);
  l->setContentSize(l->rootLayer->getContentSize());
  l->addChild(l->rootLayer);
  l->scrollView = tw::ui::require<tw::ui::ScrollView>(l->rootLayer.get(), "scrollView");
  l->scrollView->setClippingEnabled(true);
  l->scrollView->setTouchEnabled(false);
  l->infoLayer = tw::ui::Layout::create();
  l->infoLayer->setAnchorPoint(tw::Vec2{0, 1});
  l->infoLayer->setPosition(tw::Vec2{0, l->scrollView->getContentSize().height});
  l->scrollView->addChild(l->infoLayer);
  l->arrow = tw::Sprite::create("ui/battle/battle_report_arrow.png");
  // An empty sprite stands in for a missing picture, so the other methods can use the arrow
  // without a null test.
  if (!l->arrow) l->arrow = tw::Sprite::create();
  l->arrow->setVisible(false);
  l->arrow->setAnchorPoint(tw::Vec2{0, 1});
  l->arrow->setPosition(l->arrowHome());
  l->arrow->setOpacity(OPACITY);
  l->rootLayer->addChild(l->arrow);
  l->setOpacity(40);
  return l;
}

tw::Vec2 BattleReportLayer::arrowHome() const { return tw::Vec2{32, scrollView->getContentSize().height}; }

// Skills rotate by round through the first three slots: rounds 1, 2 and 3 take slots 0, 1 and 2,
// and round 4 starts over. Round 0 has remainder 0, which becomes 3 and so slot 2. A missing slot,
// a record that is no object or an empty name falls back to the common attack.
std::string BattleReportLayer::skillNameFor(const Fighter& actor, int round) {
  int k = round % 3;
  if (k <= 0) k += 3;
  const size_t slot = static_cast<size_t>(k - 1);
  if (slot < actor.skills.size() && actor.skills[slot].is_object()) {
    const std::string name = jf::textAt(actor.skills[slot], "name");
    if (!name.empty()) return name;
  }
  return kCommonAttack;
}

void BattleReportLayer::loadActSequence(const std::vector<FighterPtr>& seq, int round) {
  actSequence = seq;
  roundCnt = round;
  // The sequence and round are stored even when there is nobody to show. Otherwise a call adds one
  // row, for the front fighter.
  if (seq.empty() || !seq.front()) return;
  const FighterPtr& actor = seq.front();
  const std::string skill = skillNameFor(*actor, round);
  // A boss part that would show just the common attack gets a row of type 2, which carries its
  // name and no skill text.
  if (actor->role == "boss_part" && skill == kCommonAttack) add(2, actor, "");
  else add(1, actor, skill);
  updateStatus();
}

void BattleReportLayer::add(int type, const FighterPtr& fighter, const std::string& skillName) {
  if (!fighter) return;
  Row r;
  r.id = ++lastId;
  r.type = type;
  r.roleName = fighter->name;
  r.skillName = skillName;
  r.act = fighter;
  const float width = scrollView->getContentSize().width;
  r.layer = tw::ui::Layout::create();
  r.layer->setContentSize(tw::Size{width, ITEM_HEIGHT});
  r.layer->setAnchorPoint(tw::Vec2{0, 1});
  auto name = rowText(r.roleName, "text1");
  name->setPosition(tw::Vec2{0, ITEM_HEIGHT});
  r.layer->addChild(name);
  if (type == 1) {
    auto skill = rowText(skillName, "text3");
    skill->setPosition(tw::Vec2{90, ITEM_HEIGHT});
    r.layer->addChild(skill);
  }
  data.push_back(r);
  const float n = static_cast<float>(data.size());
  // Rows hang downwards from the top of infoLayer: the first sits at 0, the third at minus two row
  // heights.
  r.layer->setPosition(tw::Vec2{ITEM_OFFSET_X, -(n - 1) * ITEM_HEIGHT});
  infoLayer->addChild(r.layer);
  // The inner area grows with the rows but never falls below the visible height. Its top moves as
  // it grows, so infoLayer has to be placed at the new top afterwards.
  scrollView->setInnerContainerSize(tw::Size{width, std::max(n * ITEM_HEIGHT, scrollView->getContentSize().height)});
  infoLayer->setPosition(tw::Vec2{0, scrollView->getInnerContainerSize().height});
  updateStatus();
}

void BattleReportLayer::updateStatus() {
  for (Row& r : data) {
    if (!r.layer) continue;
    // The row keeps a pointer to its fighter, so a death after the row was added turns it grey at
    // the next refresh.
    const bool dead = r.act && r.act->hp == 0;
    auto* name = r.layer->getChildByName("text1");
    auto* skill = r.layer->getChildByName("text3");
    if (name) name->setColor(dead ? kGrey : (r.act && r.act->teamSide == "right" ? kRightName : kLeftName));
    if (skill) skill->setColor(dead ? kGrey : kSkill);
  }
}

void BattleReportLayer::move() {
  // This keeps the arrow from passing the last row. After clear, nowId is 1 and lastId 0, so
  // nothing moves. With one row the first call shows the arrow at its home position and the second
  // returns here.
  if (nowId > lastId) return;
  ++nowId;
  if (arrow->isVisible()) arrow->runAction(tw::MoveBy::create(0.1f, tw::Vec2{0, -ITEM_HEIGHT}));
  else arrow->setVisible(true);
  updateStatus();
}

void BattleReportLayer::clear() {
  lastId = 0;
  nowId = 1;
  data.clear();
  infoLayer->removeAllChildren();
  // A step still running would go on shifting the arrow after it has been put back, so actions
  // stop before the position is set.
  arrow->stopAllActions();
  arrow->setVisible(false);
  arrow->setPosition(arrowHome());
}

void BattleReportLayer::initReportScrollView() {
  // The table is built once, and later calls keep the existing one.
  if (_skillView) return;
  _skillView = tw::ui::TableView::create();
  _skillView->setDirection(tw::ui::ScrollDirection::Vertical);
  _skillView->setContentSize(scrollView->getContentSize());
  _skillView->setAnchorPoint(tw::Vec2{0, 0});
  _skillView->setPosition(tw::Vec2{0, 100});
  _skillView->setBounceEnabled(true);
  // The callbacks hold a bare pointer to this layer, so the table must not be used after the layer
  // is gone.
  BattleReportLayer* self = this;
  _skillView->setNumberOfCellsCallback([self](tw::ui::TableView*) { return self->selectData.size(); });
  _skillView->setCellSizeCallback([self](tw::ui::TableView*, size_t) {
    return tw::Size{self->scrollView->getContentSize().width, ITEM_HEIGHT};
  });
  _skillView->setCellAtIndexCallback([self](tw::ui::TableView* table, size_t i) {
    const Entry e = i < self->selectData.size() ? self->selectData[i] : Entry{};
    // Cells are reused as the table scrolls. The nodes are built for a new cell alone, while both
    // texts are set on each request, or a reused cell would show its former entry.
    auto cell = table->dequeueCell();
    if (!cell) {
      cell = tw::ui::TableViewCell::create();
      if (auto bg = tw::Sprite::create("ui/battle/actionList.png")) {
        bg->setAnchorPoint(tw::Vec2{0, 1});
        bg->setPosition(tw::Vec2{-50, 0});
        cell->addChild(bg, 0, "bg");
      }
      auto role = rowText("", "roleName");
      auto skill = rowText("", "skillName");
      skill->setPosition(tw::Vec2{90, 0});
      role->setColor(kSkill);
      skill->setColor(kSkill);
      cell->addChild(role);
      cell->addChild(skill);
    }
    if (auto* t = dynamic_cast<tw::ui::Text*>(cell->getChildByName("roleName"))) t->setString(e.roleName);
    if (auto* t = dynamic_cast<tw::ui::Text*>(cell->getChildByName("skillName"))) t->setString(e.skillName);
    return cell;
  });
  _skillView->setCellTouchedCallback([](tw::ui::TableView*, tw::ui::TableViewCell*) {});
  rootLayer->addChild(_skillView, 100000);
  // Loads entries that addItem stored before the table existed.
  _skillView->reloadData();
}

void BattleReportLayer::addItem(const std::string& roleName, const std::string& skillName) {
  selectData.push_back({roleName, skillName});
  if (_skillView) _skillView->reloadData();
}

void BattleReportLayer::removeItem(const std::string& skillName) {
  selectData.erase(std::remove_if(selectData.begin(), selectData.end(),
                                  [&](const Entry& e) { return e.skillName == skillName; }),
                   selectData.end());
  if (_skillView) _skillView->reloadData();
}

// Empties the chosen proposals alone; the rows of acting fighters and the arrow stay until clear.
void BattleReportLayer::resetTableView() {
  selectData.clear();
  if (_skillView) _skillView->reloadData();
}
