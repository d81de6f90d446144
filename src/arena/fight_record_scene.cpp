/*
 * Shows one of two record lists and turns a tap on a row into a replay, a revenge fight or a
 * reward claim. showTab() asks the server for a list; the reply stores it in atkList or defList
 * and fill() rebuilds the rows as clones of a hidden template. Rows carry only their tab and
 * index, so the stored list and the rows on screen have to change together. revengeOut_ and
 * rewardOut_ each hold back a second request while the first is out, and revengeOut_ also blocks
 * replays.
 */
#include "arena/fight_record_scene.h"

#include <algorithm>

#include "arena/arena_records_rules.h"
#include "arena/arena_teams.h"
#include "arena/pvp_scene.h"
#include "battle/battle_factory.h"
#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "map/model/team.h"
#include "platform/audio/audio.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/ui/ui.h"
#include "ui/ui_kit.h"

namespace {

using uikit::onRelease;
using uikit::replaceRunning;

using json = nlohmann::json;
using uikit::kButtonSound;
using uikit::kBackSound;
// Marks the tip's own fade, so that showTip() can stop a running one.
constexpr int kTipFadeTag = 5150;
const tw::Color4B kWhite{255, 255, 255, 255}, kGrey{196, 196, 196, 255};

std::shared_ptr<PlayerModel> player() { return GameData::getInstance().getPlayer(); }

void setText(tw::Node* root, const char* name, const std::string& s) {
  tw::ui::require<tw::ui::Text>(root, name)->setString(s);
}

// Accepts a value sent as text or as a number: "12" and 12 both give "12", and a value that is
// neither gives an empty text.
std::string numText(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (jf::isNum(v)) return std::to_string(jf::whole(v));
  return "";
}

}  // namespace

// build() calls shared_from_this(), which needs an owning shared_ptr, so it runs here and not in a
// constructor.
std::shared_ptr<FightRecordScene> FightRecordScene::create() {
  auto s = std::make_shared<FightRecordScene>();
  s->build();
  return s;
}

tw::ui::Widget* FightRecordScene::widget(const std::string& name) const { return tw::ui::find(root_.get(), name); }

tw::ui::Widget* FightRecordScene::row(std::size_t index) const { return list_ ? list_->getItem(index) : nullptr; }

void FightRecordScene::build() {
  setName("FightRecordScene");
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  addChild(root_);

  // Half of the width beyond the design width: 200 units more give 100. A narrower screen gives 0
  // and leaves the layout as it is.
  const float extra = std::max(0.f, tw::Director::getInstance()->getVisibleSize().width - float(DESIGN_WIDTH)) / 2;
  if (extra > 0) {
    auto* content = ref.require("FR_pnl_content");
    content->setPositionX(content->getPositionX() + extra);
    ref.require("FR_btn_back")->setPositionX(ref.require("FR_btn_back")->getPositionX() - extra);
    ref.require("FR_btn_help")->setPositionX(ref.require("FR_btn_help")->getPositionX() + extra);
  }
  // list_ and template_ are borrowed from the tree that root_ owns.
  list_ = ref.require<tw::ui::ListView>("FR_ltv_rcord");
  template_ = ref.require("FR_btn_mode");
  template_->setVisible(false);
  for (const char* n : {"img_tip", "lbl_tip", "img_gold", "lbl_num"}) ref.require(n)->setVisible(false);

  // The handlers are stored in widgets this scene owns; a strong pointer in them would form a
  // cycle and keep the scene alive.
  std::weak_ptr<FightRecordScene> weak = std::static_pointer_cast<FightRecordScene>(shared_from_this());
  onRelease(ref.require("FR_img_attack_record"), [weak] {
    if (auto s = weak.lock()) s->showTab(true);
  }, kButtonSound);
  onRelease(ref.require("FR_img_def_record"), [weak] {
    if (auto s = weak.lock()) s->showTab(false);
  }, kButtonSound);
  onRelease(ref.require("FR_btn_back"), [] { replaceRunning(PvpScene::create()); }, kBackSound);
  onRelease(ref.require("FR_btn_help"), [] {}, kButtonSound);
  // Comes last because the reply leads to fill(), which needs list_ and template_.
  showTab(true);
}

void FightRecordScene::showTab(bool attack) {
  auto* atkTab = tw::ui::require<tw::ui::ImageView>(root_.get(), "FR_img_attack_record");
  auto* defTab = tw::ui::require<tw::ui::ImageView>(root_.get(), "FR_img_def_record");
  atkTab->loadTexture(attack ? "common/tab_light_1.png" : "common/tab_gray_1.png");
  defTab->loadTexture(attack ? "common/tab_gray_1.png" : "common/tab_light_1.png");
  tw::ui::require<tw::ui::Text>(atkTab, "lbl_atkName")->setTextColor(attack ? kWhite : kGrey);
  tw::ui::require<tw::ui::Text>(defTab, "lbl_defName")->setTextColor(attack ? kGrey : kWhite);
  isAttack = attack;
  // The tab alone can't tell two requests for the same list apart. Tapping attack, defence, attack
  // gives tokens 1, 2 and 3; the reply to 1 matches the shown tab again, but its token is old, so
  // it is dropped.
  const unsigned token = ++listRequest_;
  std::weak_ptr<FightRecordScene> weak = std::static_pointer_cast<FightRecordScene>(shared_from_this());
  auto done = [weak, attack, token](const json& reply, bool ok) {
    auto s = weak.lock();
    // A reply for a tab that is no longer shown would fill the wrong tab's rows.
    if (!s || !ok || s->isAttack != attack || s->listRequest_ != token) return;
    if (attack)
      s->atkList = arena::attackRecords(reply);
    else
      s->defList = arena::sortDefenceRecords(reply);
    // Runs right after the list is stored, so a row's index points at the record it was filled
    // from. For defences that is the sorted order, not the reply's.
    s->fill();
  };
  if (attack)
    netRequest_GetArenaAtkRecords(done);
  else
    netRequest_GetArenaDefRecords(done);
}

void FightRecordScene::fill() {
  list_->removeAllItems();
  const json& records = isAttack ? atkList : defList;
  for (std::size_t i = 0; i < records.size(); ++i) {
    auto row = template_->clone();
    // The clone copies the template's hidden state.
    row->setVisible(true);
    fillRow(row.get(), records[i], isAttack, i);
    list_->pushBackCustomItem(row);
  }
  list_->refreshView();
}

void FightRecordScene::fillRow(tw::ui::Widget* row, const json& record, bool attackTab, std::size_t index) {
  const arena::RecordRowLook look = arena::recordRowLook(record, attackTab);
  tw::ui::require<tw::ui::ImageView>(row, "FR_img_winOrLose")->loadTexture(look.resultImage);
  auto* rank = tw::ui::require(row, "FR_pnl_newRank");
  rank->setVisible(look.rankShown);
  // Only a fall swaps the picture; otherwise the row keeps the one from the template.
  if (look.rankDown) tw::ui::require<tw::ui::ImageView>(rank, "FR_img_rankChange")->loadTexture(arena::kDownImage);
  setText(rank, "FR_lbl_newRank", look.rankText);
  tw::ui::require(row, "FR_btn_getAward")->setVisible(look.rewardShown);
  tw::ui::require(row, "FR_img_geted")->setVisible(look.gotShown);
  tw::ui::require(row, "FR_btn_revenge")->setVisible(look.revengeShown);

  const std::string icon = jf::textAt(look.opponent, "icon");
  // With an empty icon, or one that arena::isSafeHeadImage refuses, the template's head picture
  // stays.
  if (!icon.empty() && arena::isSafeHeadImage(icon)) tw::ui::require<tw::ui::ImageView>(row, "FR_img_head")->loadTexture(icon);
  setText(row, "FR_lbl_lv", numText(jf::get(look.opponent, "lv", 0)));
  setText(row, "FR_lbl_name", jf::textAt(look.opponent, "name"));
  setText(row, "FR_lbl_time", arena::recordAgeText(arena::nowSeconds(), jf::get(record, "battleTime", 0)));

  // The handlers capture attackTab instead of reading isAttack later: after a tab tap the old rows
  // stay until the reply comes, and they must still look into their own list.
  std::weak_ptr<FightRecordScene> weak = std::static_pointer_cast<FightRecordScene>(shared_from_this());
  onRelease(tw::ui::require(row, "FR_btn_record"), [weak, attackTab, index] {
    if (auto s = weak.lock()) s->replay(attackTab, index);
  }, kButtonSound);
  if (!attackTab) {
    onRelease(tw::ui::require(row, "FR_btn_revenge"), [weak, index] {
      if (auto s = weak.lock()) s->revenge(index);
    }, kButtonSound);
    onRelease(tw::ui::require(row, "FR_btn_getAward"), [weak, index] {
      if (auto s = weak.lock()) s->getReward(index);
    }, kButtonSound);
  }
}

void FightRecordScene::replay(bool attackTab, std::size_t index) {
  const json& records = attackTab ? atkList : defList;
  // A waiting revenge reply reads leftTeam, which a replay would overwrite, so replays are refused
  // until it has come.
  if (index >= records.size() || revengeOut_) return;
  chooseRecord = records[index];
  // The attacker stands on the left in both tabs, so a replay from the defence tab shows the
  // player's side on the right.
  leftTeam = arena::recordSide(jf::get(chooseRecord, "atkPlayer"), "left");
  rightTeam = arena::recordSide(jf::get(chooseRecord, "defPlayer"), "right");
  auto battle = BattleFactory::createBattleReplay(leftTeam, rightTeam, kMusic, kBackground,
                                                  jf::get(chooseRecord, "identifyingCode"),
                                                  jf::get(chooseRecord, "fightActionRecord"), attackTab,
                                                  {jf::textAt(jf::get(chooseRecord, "atkPlayer"), "name"),
                                                   jf::textAt(jf::get(chooseRecord, "defPlayer"), "name")});
  if (battle) replaceRunning(battle);
}

void FightRecordScene::revenge(std::size_t index) {
  if (index >= defList.size() || revengeOut_) return;
  chooseRecord = defList[index];
  auto p = player();
  if (!p) return;
  // Built before the request is sent, so a missing line-up is reported without asking the server
  // for a fight.
  leftTeam = arena::revengeSide(p->arenaAtkPosition);
  if (!leftTeam || leftTeam->fighters.empty()) {
    // A fight without one hero of the player's would end before it began.
    GameNotice::toast(kNoTeam);
    return;
  }
  // The callback gets its own copy, because getReward() can change chooseRecord while this request
  // is out.
  const json record = chooseRecord;
  revengeOut_ = true;
  std::weak_ptr<FightRecordScene> weak = std::static_pointer_cast<FightRecordScene>(shared_from_this());
  netRequest_StartArenaFight(jf::get(jf::get(record, "atkPlayer", json::object()), "name", ""),
                             [weak, record](const json& reply, bool ok) {
    auto s = weak.lock();
    if (!s) return;
    // Released before the reply is checked, so a failed request can be tried again.
    s->revengeOut_ = false;
    // Nothing is counted or stored on the player until the reply is known to hold an opponent. The
    // check also guarantees the key that is read with [] below.
    if (!ok || !reply.is_object() || !jf::get(reply, "enemyArenaPlayerBrief").is_object()) return;
    auto pl = player();
    if (!pl) return;
    pl->isRevenge = true;
    // Seconds become milliseconds here: 1000 is stored as 1000000.
    pl->setLastArenaFightTime(arena::nowSeconds() * 1000.0);
    s->seed = jf::get(reply, "identifyingCode");
    s->enemy = reply["enemyArenaPlayerBrief"];
    pl->addArenaFightCount();
    s->rightTeam = arena::recordSide(s->enemy, "right");
    auto battle = BattleFactory::createPvPBattleScene(s->leftTeam, s->rightTeam, kMusic, kBackground, s->seed,
                                                      jf::get(record, "id", 0));
    if (battle) replaceRunning(battle);
  });
}

void FightRecordScene::getReward(std::size_t index) {
  // One claim at a time for the whole list, not one for each row.
  if (index >= defList.size() || rewardOut_) return;
  chooseRecord = defList[index];
  // The row on screen now: the reply marks this row, even after the list was shown again.
  std::weak_ptr<tw::ui::Widget> rowRef;
  if (auto* r = row(index)) rowRef = std::static_pointer_cast<tw::ui::Widget>(r->shared_from_this());
  rewardOut_ = true;
  std::weak_ptr<FightRecordScene> weak = std::static_pointer_cast<FightRecordScene>(shared_from_this());
  netRequest_GetArenaDefSucReward(jf::get(chooseRecord, "id", 0), [weak, rowRef](const json&, bool ok) {
    auto s = weak.lock();
    if (!s) return;
    s->rewardOut_ = false;
    // On failure the row keeps its button, so the reward can be claimed again.
    if (!ok) return;
    // The reply's body isn't read; the coins added are the fixed kDefenceReward, 1000.
    if (auto p = player()) p->addCoin(kDefenceReward);
    // If the row no longer exists, only its marking is skipped; the coins are added and the tip is
    // shown all the same.
    if (auto r = rowRef.lock()) {
      tw::ui::require(r.get(), "FR_btn_getAward")->setVisible(false);
      tw::ui::require(r.get(), "FR_img_geted")->setVisible(true);
    }
    s->showTip();
  });
}

void FightRecordScene::showTip() {
  for (const char* n : {"img_tip", "lbl_tip", "img_gold", "lbl_num"}) {
    auto* w = widget(n);
    if (!w) continue;
    // Without this, a second tip one second after the first would be hidden by the first fade's
    // last step, halfway through its own two seconds.
    w->stopAllActionsByTag(kTipFadeTag);
    // An earlier fade leaves the opacity lowered, so it is restored before the widget is shown.
    w->setOpacity(255);
    w->setVisible(true);
    std::weak_ptr<tw::Node> wn = w->shared_from_this();
    auto fade = tw::Sequence::create(tw::FadeOut::create(2.f), tw::CallFunc::create([wn] {
      if (auto n2 = wn.lock()) n2->setVisible(false);
    }));
    fade->setTag(kTipFadeTag);
    w->runAction(fade);
  }
}
