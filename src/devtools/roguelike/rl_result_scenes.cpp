/*
 * Shows how a demo fight ended and edits a hero's skill slots, with RLData as the state all of it
 * shares. The win scene hands over to the finished-game scene when bossFight is set; otherwise it
 * builds reward cards whose taps reach take, which changes the roster and goes back to the board.
 * Defeat and finished game share a full-screen button that purges RLData. The editor works on the
 * hero's record in place: create wires the widgets and calls initData, a slot tap picks the slot,
 * and a row tap then fills it and redraws.
 */
#include "devtools/roguelike/rl_result_scenes.h"

#include <algorithm>

#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "devtools/roguelike/rl_map_scene.h"
#include "hub/main_scene.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_list.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/text.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

namespace {

using json = nlohmann::json;

tw::Director* director() { return tw::Director::getInstance(); }
std::string font() { return uikit::fontOrDefault(uikit::kGameFont); }
std::string key(long long v) { return std::to_string(v); }

/// Ends the demo game and returns to the hub.
void leaveDemo() {
  RLData::getInstance().purge();
  director()->replaceScene(MainScene::create(true));
}

/// A full-screen transparent button: a tap released anywhere leaves the demo once.
tw::ui::Button* tapAnywhere(tw::Scene& scene) {
  auto b = tw::ui::Button::create();
  b->setName("Button_anywhere");
  b->ignoreContentAdaptWithSize(false);
  b->setContentSize(tw::Size{1334, 750});
  b->setAnchorPoint({0, 0});
  b->setPosition({0, 0});
  tw::ui::Button* raw = b.get();
  // The button holds this listener, so it captures a raw pointer; a shared one would form a cycle.
  // Disabling the button first stops a second tap from starting the scene change again.
  b->addClickEventListener([raw](tw::ui::Widget*) {
    raw->setEnabled(false);
    leaveDemo();
  });
  scene.addChild(b, 10);
  return raw;
}

// Gives an empty path when the table does not load, lacks the role or has no row for it.
std::string headOf(long long roleId) {
  auto& attrs = RoleInitAttrsConf::shared();
  if (!attrs.load() || !attrs.has(ConfId(roleId))) return "";
  const json* row = attrs.get(ConfId(roleId));
  return row ? jf::textAt(*row, "characterIcon") : "";
}

// Falls back to the id as text, so skill 1203 without a row is captioned "1203". The contains test
// must come first, because rows is const and reading a missing key of a const json object is
// undefined.
std::string skillName(long long roleId, long long skillId) {
  const json rows = RLData::skillRows(roleId);
  return rows.contains(key(skillId)) ? jf::textAt(rows[key(skillId)], "name") : key(skillId);
}

}  // namespace

// ---- rewards ----

std::shared_ptr<RLBattleWinScene> RLBattleWinScene::create() {
  auto scene = std::make_shared<RLBattleWinScene>();
  scene->setName("RLBattleWinScene");
  auto& rl = RLData::getInstance();
  if (rl.bossFight) {
    // The boss is beaten: the game is finished.
    rl.bossFight = false;
    // Rewards stay empty on this path, so onEnter needs this mark to tell a beaten boss from a
    // draw that gave nothing; without it the board would be requested as well.
    scene->bossBeaten = true;
    // The switch runs as an action and not directly, since create still has to hand this scene to
    // its caller.
    scene->runAction(tw::CallFunc::create([] { director()->replaceScene(RLGameOverScene::create()); }));
    return scene;
  }
  auto title = tw::ui::Text::create("选择两个奖励", font(), 40);
  title->setName("lbl_title");
  title->setPosition({667, 700});
  scene->addChild(title);
  scene->rewards = rl.map_randomRewards();
  if (scene->rewards.empty()) return scene;  // nothing is left to win: see onEnter
  // The scene owns the cards and their listeners, so they hold it weakly; a strong pointer would
  // keep it alive for good.
  std::weak_ptr<RLBattleWinScene> weak = scene;
  for (std::size_t k = 0; k < scene->rewards.size(); ++k) {
    const auto& r = scene->rewards[k];
    // Cards step by 190 and frames are 182 wide, which leaves gaps of 8: the first frame sits at x
    // 199, a fourth at 769.
    const float x = 200.f + 190.f * static_cast<float>(k);
    auto frame = tw::ui::Layout::create();
    frame->setName("card_frame_" + std::to_string(k + 1));
    frame->setContentSize({182, 362});
    frame->setPosition({x - 1, 139});
    frame->setBackgroundColorEnabled(true);
    // The card covers all but a one-unit rim of this frame, so the colour shows as a border: red
    // for a new hero, green for a skill, blue for levels.
    frame->setBackgroundColor(r.type == 1 ? tw::Color3B{220, 40, 40} : r.type == 2 ? tw::Color3B{40, 200, 60} : tw::Color3B{50, 90, 230});
    frame->setBackgroundColorOpacity(255);
    scene->addChild(frame);
    auto card = tw::ui::Layout::create();
    card->setName("card_" + std::to_string(k + 1));
    card->setContentSize({180, 360});
    card->setPosition({1, 1});
    card->setBackgroundColorEnabled(true);
    card->setBackgroundColor(tw::Color3B{40, 36, 48});
    card->setBackgroundColorOpacity(255);
    frame->addChild(card);
    auto head = tw::ui::ImageView::create(headOf(r.role));
    head->setName("img_head");
    head->ignoreContentAdaptWithSize(false);
    head->setContentSize({140, 140});
    head->setPosition({90, 260});
    card->addChild(head);
    const std::string caption = r.type == 1 ? "新喵人" : r.type == 2 ? skillName(r.role, r.value) : "LV +2";
    auto what = tw::ui::Text::create(caption, font(), 22);
    what->setName("lbl_reward");
    what->setPosition({90, 150});
    card->addChild(what);
    auto ok = tw::ui::Text::create("确定", font(), 26);
    ok->setName("lbl_ok");
    ok->setPosition({90, 40});
    ok->setTouchEnabled(true);
    ok->addClickEventListener([weak, k](tw::ui::Widget*) {
      if (auto self = weak.lock()) self->take(k);
    });
    card->addChild(ok);
    // Both vectors run parallel to rewards, and take uses one index for all of them; the scene
    // graph owns the widgets.
    scene->cards.push_back(card.get());
    scene->okTexts.push_back(ok.get());
  }
  return scene;
}

void RLBattleWinScene::onEnter() {
  tw::Scene::onEnter();
  if (!bossBeaten && rewards.empty()) director()->replaceScene(RLMapScene::create());
}

void RLBattleWinScene::take(std::size_t k) {
  // A hidden "确定" is the record that its card was taken, and okCount refuses a third pick while
  // the scene change is pending.
  if (k >= rewards.size() || !okTexts[k]->isVisible() || okCount >= 2) return;
  auto& rl = RLData::getInstance();
  const auto& r = rewards[k];
  if (r.type == 1) {
    // A hero already in the roster is left unchanged, yet the card still counts as taken. A
    // newcomer has to join before skills can be added to its record.
    if (!rl.roles.contains(key(r.role))) {
      rl.role_join(rl.roles, r.role);
      // The second draw is made on a roster that already holds the first skill; a draw that
      // returns nothing adds nothing.
      for (int s = 0; s < 2; ++s)
        if (const auto skill = rl.random_newSkillByRole(rl.roles, r.role, 0)) rl.role_addNewSkill(rl.roles, r.role, *skill);
    }
  } else if (r.type == 2) {
    rl.role_addNewSkill(rl.roles, r.role, r.value);
  } else if (r.type == 3) {
    rl.role_lvUp(rl.roles, r.role, static_cast<int>(r.value));
  }
  // Counted before the test below: with a single reward the first pick gives 1 >= 1 and ends the
  // scene, with four the second pick does.
  ++okCount;
  okTexts[k]->setVisible(false);
  okTexts[k]->setTouchEnabled(false);
  // Two taken, or every card there was: back to the board.
  if (okCount >= 2 || okCount >= static_cast<int>(rewards.size())) director()->replaceScene(RLMapScene::create());
}

// ---- defeat and finished game ----

std::shared_ptr<RLBattleFailedScene> RLBattleFailedScene::create() {
  auto scene = std::make_shared<RLBattleFailedScene>();
  scene->setName("RLBattleFailedScene");
  // The win scene reads this flag, so clearing it keeps a lost boss fight from turning a later win
  // into the end of the game.
  RLData::getInstance().bossFight = false;
  auto panel = tw::ui::Layout::create();
  panel->setName("Panel_failed");
  panel->setContentSize({1334, 750});
  panel->setBackgroundColorEnabled(true);
  panel->setBackgroundColor(tw::Color3B{30, 10, 10});
  panel->setBackgroundColorOpacity(230);
  scene->addChild(panel);
  auto text = tw::ui::Text::create("失败了，重头来过吧", font(), 40);
  text->setName("lbl_failed");
  text->setPosition({667, 375});
  panel->addChild(text);
  scene->backButton = tapAnywhere(*scene);
  return scene;
}

std::shared_ptr<RLGameOverScene> RLGameOverScene::create() {
  auto scene = std::make_shared<RLGameOverScene>();
  scene->setName("RLGameOverScene");
  auto title = tw::ui::Text::create("通关", font(), 60);
  title->setName("lbl_title");
  title->setAnchorPoint({0.5f, 0});
  // With a visible size of 1334 by 750, the title's bottom centre lands at (667, 490).
  title->setPosition({director()->getVisibleSize().width / 2, director()->getVisibleSize().height - 260});
  scene->addChild(title);
  scene->backButton = tapAnywhere(*scene);
  return scene;
}

// ---- skill editor ----

std::shared_ptr<RLRoleLayer> RLRoleLayer::create(long long roleId, std::function<void()> callback) {
  auto& rl = RLData::getInstance();
  // Tested before the operator[] below, which would insert a null record for an unknown hero.
  if (!rl.roles.is_object() || !rl.roles.contains(key(roleId))) return nullptr;
  auto layer = std::make_shared<RLRoleLayer>();
  layer->setName("RLRoleLayer");
  layer->setContentSize(director()->getVisibleSize());
  layer->roleId = roleId;
  // Points into the roster, so edits take effect at once without a save step. The record must stay
  // in place for as long as the editor is open.
  layer->data = &rl.roles[key(roleId)];
  layer->callback_ = std::move(callback);
  tw::ui::LayoutRef ref(kLayout);
  auto content = ref.root();
  if (!content) content = tw::ui::Layout::create();
  layer->head = ref.require<tw::ui::ImageView>("img_role_head");
  auto* slots = ref.require<tw::ui::Widget>("Panel_6_0");
  std::weak_ptr<RLRoleLayer> weak = layer;
  for (int i = 1; i <= 4; ++i) {
    // Slots count from 1 to 4 in widget names, callbacks and the hero record but are stored at 0
    // to 3, hence i - 1 throughout.
    layer->icons[i - 1] = tw::ui::require<tw::ui::ImageView>(slots, "img_skill_" + std::to_string(i));
    layer->frames[i - 1] = tw::ui::require<tw::ui::Widget>(slots, "img_skill_bg_" + std::to_string(i));
    layer->highlights[i - 1] = tw::ui::require<tw::ui::Widget>(slots, "img_skill_highlight_" + std::to_string(i));
    layer->frames[i - 1]->setTouchEnabled(true);
    layer->frames[i - 1]->addClickEventListener([weak, i](tw::ui::Widget*) {
      if (auto self = weak.lock()) self->onSlot(i);
    });
  }
  auto* area = ref.require<tw::ui::Widget>("layer_list");
  auto grid = tw::ui::GridList::create(tw::ui::ScrollDirection::Vertical, 1);
  grid->setName("skillList");
  grid->setContentSize(area->getContentSize());
  grid->setBounceEnabled(false);
  grid->setClippingEnabled(true);
  area->addChild(grid);
  layer->list = grid.get();
  layer->closeBtn = ref.require<tw::ui::Button>("btn_close");
  // This button closes without running the callback, while the pop-up's own handler below closes
  // with it.
  layer->closeBtn->addClickEventListener([weak](tw::ui::Widget*) {
    if (auto self = weak.lock()) self->close(false);
  });
  auto pop = PopLayoutEffect::create(content, [weak] {
    if (auto self = weak.lock()) self->close(true);
  }, false, 0, false);
  layer->popup = pop.get();
  layer->addChild(pop);
  grid->addEventListener([weak](tw::ui::GridList*, tw::ui::GridListEvent e, long index) {
    auto self = weak.lock();
    // A negative index names no row and would become a huge number in the cast to size_t.
    if (!self || index < 0) return;
    if (e == tw::ui::GridListEvent::SelectStart) uikit::playSound(uikit::kButtonSound);
    if (e == tw::ui::GridListEvent::SelectEnd) self->onRow(static_cast<std::size_t>(index));
  });
  // Has to come last: it fills the head, icons, highlights and list assigned above and reads data.
  layer->initData();
  return layer;
}

// Joins the hero's id-to-level map with the skill table: an owned entry "12": 3 becomes row 12
// plus "lv" 3. Ids without a table row are dropped, so they appear neither in the list nor in a
// slot.
void RLRoleLayer::initData() {
  head->loadTexture(jf::textAt(*data, "characterIcon"));
  acquiredSkills = json::object();
  const json rows = RLData::skillRows(roleId);
  const json owned = jf::get(*data, "acquiredSkills", json::object());
  if (owned.is_object())
    for (const auto& [id, lv] : owned.items())
      if (rows.contains(id)) {
        json row = rows[id];
        row["lv"] = lv;
        acquiredSkills[id] = row;
      }
  initSkillList();
  updateData();
}

// Redraws the slots from the record. An id of 0, or one that is not among the acquired skills,
// hides the icon; every highlight goes out, so callers must have ended the edit.
void RLRoleLayer::updateData() {
  const json chosen = jf::get(*data, "selectedWeaponSkills", json::object());
  for (int i = 1; i <= 4; ++i) {
    const long long id = chosen.is_object() ? jf::wholeAt(chosen, key(i).c_str()) : 0;
    if (id > 0 && acquiredSkills.contains(key(id))) {
      icons[i - 1]->loadTexture(jf::textAt(acquiredSkills[key(id)], "icon"));
      icons[i - 1]->setVisible(true);
    } else {
      icons[i - 1]->setVisible(false);
    }
    highlights[i - 1]->setVisible(false);
  }
}

void RLRoleLayer::initSkillList() {
  list->removeAllItems();
  // Row r of the list stands for listIds[r - 1], since "取消" takes row 0; rows and ids must be
  // added in step.
  listIds.clear();
  auto row = [&](const std::string& text) {
    auto cell = tw::ui::Layout::create();
    cell->setContentSize({200, 44});
    auto label = tw::ui::Text::create(text, font(), 26);
    label->setName("lbl_row");
    label->setAnchorPoint({0, 0.5f});
    label->setPosition({4, 22});
    cell->addChild(label);
    list->pushBackCustomItem(cell);
  };
  row("取消");
  std::vector<long long> ids;
  for (const auto& [id, skill] : acquiredSkills.items())
    if (jf::numAt(skill, "lv") > 0) ids.push_back(jf::whole(json(id)));
  // Sorted as numbers, because the json keys are text and would put "10" before "9".
  std::sort(ids.begin(), ids.end());
  for (long long id : ids) {
    const json& s = acquiredSkills[key(id)];
    const long long c = jf::wholeAt(s, "skillClass");
    // Class 9 carries both marks: at level 3 the text is the name followed by "  LV3 |被动| *必杀*".
    std::string text = jf::textAt(s, "name") + "  LV" + std::to_string(jf::wholeAt(s, "lv")) + " " +
                       ((c == 5 || c == 9) ? "|被动|" : "|主动|") + " " + ((c == 8 || c == 9) ? "*必杀*" : "");
    row(text);
    listIds.push_back(id);
  }
  list->refreshView();
}

// The first tap opens a slot for editing and a second tap on it cancels. Taps on other slots are
// ignored meanwhile, so at most one is open.
void RLRoleLayer::onSlot(int i) {
  if (!isEditSkill) {
    if (highlights[i - 1]->isVisible()) return;
    isEditSkill = true;
    isEditSkillPos = i;
    highlights[i - 1]->setVisible(true);
  } else if (isEditSkillPos == i) {
    isEditSkill = false;
    isEditSkillPos = 0;
    highlights[i - 1]->setVisible(false);
  }
}

void RLRoleLayer::onRow(std::size_t r) {
  if (!isEditSkill || isEditSkillPos < 1) return;
  json& chosen = (*data)["selectedWeaponSkills"];
  if (!chosen.is_object()) chosen = json::object();
  if (r == 0) {
    chosen[key(isEditSkillPos)] = 0;
  } else if (r - 1 < listIds.size()) {
    const long long id = listIds[r - 1];
    // Empties any slot that already holds this skill, so it is never chosen twice: moving it from
    // slot 1 to slot 2 leaves 0 in slot 1.
    for (int i = 1; i <= 4; ++i)
      if (jf::wholeAt(chosen, key(i).c_str()) == id) chosen[key(i)] = 0;
    const json& s = acquiredSkills[key(id)];
    // Slot 4 takes only ultimates, slots 1 to 3 only ordinary skills.
    const bool fits = isEditSkillPos == 4 ? RLData::isUltimate(s) : RLData::isOrdinary(s);
    if (fits) chosen[key(isEditSkillPos)] = id;
  }
  isEditSkill = false;
  isEditSkillPos = 0;
  updateData();
}

void RLRoleLayer::close(bool runCallback) {
  // Removal may drop the last other reference to the layer, and callback_ is still read
  // afterwards.
  auto self = std::static_pointer_cast<RLRoleLayer>(shared_from_this());
  removeFromParent();
  if (runCallback && callback_) callback_();
}
