// The shown director's player side: the status panels shown and hidden together, the
// proposals of the acting hero and their selection within the crystal budget, the go button
// that hands the selection to the battle, the selected-proposal list in the action list, the
// team-skill bar, buttons and target markers, and the round display.
#include <algorithm>

#include "battle/scene/battle_director.h"
#include "battle/scene/battle_report_layer.h"
#include "core/global_vars.h"
#include "core/skeleton_helpers.h"
#include "data/json_fields.h"
#include "platform/render/label.h"
#include "platform/scene/action.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/ui.h"

using json = nlohmann::json;

// ---------------------------------------------------------------- status panels

void BattleDirector::showAllStatusPanels() {
  for (auto* side : {&leftStatusCtrls, &rightStatusCtrls})
    for (auto& [slot, sc] : *side)
      if (sc) sc->showAll();
}

// Besides hiding the panels of both sides, this ends in decrPropursalCnt, which passes the current
// selection to the battle. A call made just to tidy the screen therefore hands the selection over
// as well.
void BattleDirector::hideAllStatusBar() {
  for (auto* side : {&leftStatusCtrls, &rightStatusCtrls})
    for (auto& [slot, sc] : *side)
      if (sc) sc->hideAll();
  decrPropursalCnt();
}

// ---------------------------------------------------------------- proposals

json BattleDirector::getPropursal(int place) const {
  // Stored as {proposal, disabled}: a record takes the flag as its isDisable.
  auto it = propursals.find(place);
  if (it == propursals.end() || !it->second.is_object()) return json();
  // This is a copy, so writing isDisable into it leaves the stored record alone. A proposal that
  // is no object, such as the number showPropursals takes as a disable reason, goes back without
  // the flag, and an unknown place gives a null value.
  json p = jf::get(it->second, "proposal");
  if (p.is_object()) p["isDisable"] = jf::flagAt(it->second, "disabled");
  return p;
}

std::shared_ptr<PropursalCtrl> BattleDirector::getPropursalCtrl(int place) const {
  auto it = propursalCtrls.find(place);
  return it == propursalCtrls.end() ? nullptr : it->second;
}

void BattleDirector::showPropursals(int heroPlace) {
  CURROLEHEAD = heroPlace;
  // The battle's propose call comes before the loop, so whatever it stores for the four places
  // during the call is seen in this pass.
  if (auto b = battle()) b->propose(heroPlace);
  for (int place = 1; place <= 4; ++place) {
    auto ctrl = getPropursalCtrl(place);
    if (ctrl) ctrl->resetStatus();
    const json p = getPropursal(place);
    // A bare number stands in for a proposal that can't be used: the number itself is shown as the
    // reason. It is counted in propursalCnt even when the place has no display.
    if (p.is_number()) {
      ++propursalCnt;
      if (ctrl) {
        ctrl->setDisableInfo(p);
        ctrl->speak();
      }
    } else if (p.is_object()) {
      ++propursalCnt;
      if (!ctrl) continue;
      ctrl->loadSkill(p, place);
      const json id = jf::get(p, "id");
      // The order of these tests matters. A selected proposal already counts against the crystals,
      // so it must be recognised before the cost test: with 2 crystals and two proposals of ap 1
      // selected, 0 are left, and the cost test would disable both although they are chosen.
      if (jf::flagAt(p, "isDisable")) ctrl->setDisableInfo(id);
      else if (checkIsSelect(id)) ctrl->setPressedState();
      else if (checkIsEnoughAp(p)) ctrl->setDisableInfo(APNotEnough);
      ctrl->speak();
    }
  }
  if (auto s = scene()) s->runRoleHeadAnim(heroPlace);
}

bool BattleDirector::checkIsSelect(const json& id) const {
  return std::find(selectedPropursals.begin(), selectedPropursals.end(), id) != selectedPropursals.end();
}

// True means the proposal can't be paid for, the reverse of what the name suggests. With 3
// crystals and two proposals selected, 1 is left: ap 2 gives true and ap 1 gives false. Without a
// battle or an active side the crystals count as 0.
bool BattleDirector::checkIsEnoughAp(const json& proposal) const {
  double crystal = 0;
  if (auto b = battle())
    if (b->curActiveSide) crystal = b->curActiveSide->crystal;
  // What is used up is the number of selected proposals, not the sum of their ap.
  const double left = crystal - static_cast<double>(selectedPropursals.size());
  return jf::numAt(proposal, "ap") > left;
}

// The id is appended without a check for duplicates, and a repeated id takes up one more crystal
// in checkIsEnoughAp. cancelPropursal removes all copies of an id at once.
void BattleDirector::selectPropursal(const json&, const json& id) { selectedPropursals.push_back(id); }

void BattleDirector::cancelPropursal(const json&, const json& id) {
  json kept = json::array();
  for (const auto& v : selectedPropursals)
    if (v != id) kept.push_back(v);
  selectedPropursals = kept;
}

// The loop has no early exit, so the remaining displays are hidden even after one has asked to
// keep the selection back. One such answer is enough to stop the hand-over.
void BattleDirector::hidePropursals() {
  bool keep = false;
  for (auto& [place, ctrl] : propursalCtrls)
    if (ctrl && ctrl->hideAll(place)) keep = true;
  if (keep) return;
  ++selectionHandOvers;
  if (auto b = battle()) b->selectPropursals(selectedPropursals);
}

void BattleDirector::decrPropursalCnt() {
  --propursalCnt;
  ++selectionHandOvers;
  if (auto b = battle()) b->selectPropursals(selectedPropursals);
}

// ---------------------------------------------------------------- crystals and pressure

void BattleDirector::initCrystal(int n) {
  if (crystalCtrl) crystalCtrl->init(n);
}

// An increase waiting in crystalIncr is applied once, after the display is shown, and then zeroed
// so that the next call doesn't add it again. Without a display it stays pending.
void BattleDirector::showCrystal() {
  if (!crystalCtrl) return;
  crystalCtrl->show();
  if (crystalIncr > 0) {
    crystalCtrl->incrCrystal(crystalIncr);
    crystalIncr = 0;
  }
}

void BattleDirector::apAutoIncrPerRound() {
  // Any value other than "right", an empty one included, counts as the left side.
  const std::string side = curActiveSide == "right" ? "right" : "left";
  for (const auto& [slot, delta] : apEvents)
    if (auto sc = getStatusCtrlByPos(side, slot)) sc->apIncr(delta);
  // The list is emptied even if a slot had no status control, so such a change is dropped rather
  // than carried into the next round.
  apEvents.clear();
}

// ---------------------------------------------------------------- go button

void BattleDirector::setGoBtn(std::shared_ptr<tw::ui::Widget> widget) {
  goBtn = std::move(widget);
  if (!goBtn) return;
  // The position is a fraction of a 1334 by 750 layout: x is about 1173.9 and y is 37.5.
  goBtn->setPosition(tw::Vec2{0.88f * 1334, 0.05f * 750});
  goBtn->setLocalZOrder(UI_ZORDER);
  auto* btn = tw::ui::require<tw::ui::Button>(goBtn.get(), "btl_btn_go");
  btn->loadTextures("ui/battle/btn_ready.png", "ui/battle/btn_ready.png", "ui/battle/btn_ready.png");
  goBtn->setScale(0.01f);
  goBtn->setVisible(false);
  // The director holds the button and the button holds the listener, so a strong pointer here
  // would form a cycle that keeps the director alive. The director must itself be owned by a
  // shared_ptr; otherwise the weak pointer is empty and a press does nothing.
  std::weak_ptr<BattleDirector> weak = weak_from_this();
  btn->addTouchEventListener([weak](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t != tw::ui::TouchEventType::Ended) return;
    if (auto d = weak.lock()) {
      d->hideChoosePropursals();
      d->letsGo();
    }
  });
}

void BattleDirector::showGoBtn() {
  if (!goBtn) return;
  resetSelectPropursSequence();
  // Clearing the flag is what lets letsGo accept a press again, so this has to happen whenever a
  // new choice begins.
  goPressed.reset();
  goBtn->setVisible(true);
  // A hideGoBtn sequence that is still running ends with Hide and would make the button vanish
  // again after it has been shown.
  goBtn->stopAllActions();
  goBtn->runAction(tw::Sequence::create(tw::ScaleTo::create(0.2f, 1.2f), tw::ScaleTo::create(0.05f, 1)));
  if (goBtnTimeAnim) goBtnTimeAnim->removeFromParent();
  goBtnTimeAnim = SpineUtil_createSkeletonAnimation("frame_anim/motion_btn.json", "frame_anim/motion_btn.atlas", 1.f);
  if (goBtnTimeAnim) {
    if (auto* inner = goBtn->findChildByName("btl_btn_go")) goBtnTimeAnim->setPosition(inner->getPosition());
    goBtnTimeAnim->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
    goBtnTimeAnim->setVisible(false);
    goBtn->addChild(goBtnTimeAnim);
    goBtnTimeAnim->setAnimation(0, "animation", false);
  }
}

void BattleDirector::hideGoBtn() {
  if (!goBtn) return;
  goBtn->stopAllActions();
  // The shrink stops at 0.01, where the button is still drawn, so the closing Hide takes it off
  // the screen.
  goBtn->runAction(tw::Sequence::create(tw::ScaleTo::create(0.05f, 1.2f), tw::ScaleTo::create(0.2f, 0.01f),
                                        tw::Hide::create()));
}

void BattleDirector::letsGo() {
  // An unset flag counts as not pressed. The first call sets it, and further calls return here
  // until showGoBtn clears it, which keeps a double tap from handing the selection over twice.
  if (goPressed.value_or(false)) return;
  goPressed = true;
  if (goBtnTimeAnim) {
    goBtnTimeAnim->setVisible(false);
    goBtnTimeAnim->removeFromParent();
    goBtnTimeAnim.reset();
  }
  if (playSound) playSound("sound/ui/motion_btn.wav");
  // The selection goes to the battle once a press: hiding the status bars hands it on, so the
  // proposal displays are hidden without a second hand-over.
  hideAllStatusBar();
  // The answer of hideAll is ignored here, unlike in hidePropursals, because the selection has
  // already gone to the battle.
  for (auto& [place, ctrl] : propursalCtrls)
    if (ctrl) ctrl->hideAll(place);
  hideRoleHead();
  if (crystalCtrl) crystalCtrl->hide();
}

void BattleDirector::pauseGoButton() {
  isGoBtnTimeAmimPause = true;
  // A time scale of 0 freezes the animation at its current frame, and resumeGoButton lets it run
  // on from there. The flag is set even when there is no animation.
  if (goBtnTimeAnim) goBtnTimeAnim->setTimeScale(0);
}

void BattleDirector::resumeGoButton() {
  isGoBtnTimeAmimPause = false;
  if (goBtnTimeAnim) goBtnTimeAnim->setTimeScale(1);
}

void BattleDirector::hideChoosePropursals() {
  if (!chooseLayer) return;
  chooseLayer->removeFromParent();
  chooseLayer.reset();
}

void BattleDirector::showRoleHead() {
  if (auto s = scene()) s->showRoleHead();
}

void BattleDirector::hideRoleHead() {
  if (auto s = scene()) s->hideRoleHead();
}

// ---------------------------------------------------------------- selected-proposal list

void BattleDirector::addPropursSequence(const std::string& roleName, const json& skill) {
  selectPropursSequence.push_back({roleName, skill});
  if (auto s = scene())
    if (auto* list = s->reportList()) list->addItem(roleName, jf::textAt(skill, "name"));
}

void BattleDirector::deletePropursItemToSequence(const std::string& roleName, const std::string& skillName) {
  selectPropursSequence.erase(std::remove_if(selectPropursSequence.begin(), selectPropursSequence.end(),
                                             [&](const PropursEntry& e) {
                                               // Despite its name, the entry's skillName field
                                               // holds the skill's whole record, so the name has to
                                               // be read out of it.
                                               return e.roleName == roleName &&
                                                      jf::textAt(e.skillName, "name") == skillName;
                                             }),
                              selectPropursSequence.end());
  if (auto s = scene())
    if (auto* list = s->reportList()) list->removeItem(skillName);
}

void BattleDirector::resetSelectPropursSequence() {
  selectPropursSequence.clear();
  if (auto s = scene())
    if (auto* list = s->reportList()) list->resetTableView();
}

bool BattleDirector::checkIsPressed(const std::string& skillName) const {
  return std::any_of(selectPropursSequence.begin(), selectPropursSequence.end(),
                     [&](const PropursEntry& e) { return jf::textAt(e.skillName, "name") == skillName; });
}

// The first entry added for the role wins if it has several. A role without an entry gives a null
// value.
json BattleDirector::getSkill(const std::string& roleName) const {
  for (const auto& e : selectPropursSequence)
    if (e.roleName == roleName) return e.skillName;
  return nullptr;
}

std::optional<std::string> BattleDirector::getRoleName(int slot) const {
  auto b = battle();
  if (!b || !b->leftTeam) return std::nullopt;
  auto it = b->leftTeam->fighters.find(slot);
  if (it == b->leftTeam->fighters.end() || !it->second) return std::nullopt;
  return it->second->name;
}

// Reverse of getRoleName for the left team. A result of 0 covers no battle, no left team and no
// fighter of that name, so callers must test for it before using it as a slot.
int BattleDirector::getRoleIndex(const std::string& name) const {
  auto b = battle();
  if (!b || !b->leftTeam) return 0;
  for (const auto& [slot, f] : b->leftTeam->fighters)
    if (f && f->name == name) return slot;
  return 0;
}

void BattleDirector::showBattleReport() {
  if (auto s = scene())
    if (auto* list = s->reportList())
      if (list->_skillView) list->_skillView->setVisible(false);
}

// ---------------------------------------------------------------- team skills

void BattleDirector::setTeamSkillBarPercent(int n) {
  if (!teamSkillBar) return;
  // The bar shrinks in halves: 0 or less gives full width, 1 gives half, 2 or more gives nothing.
  const float to = n <= 0 ? 1.f : (n == 1 ? 0.5f : 0.f);
  // Stopping the running scale first keeps two animations from pulling the bar towards different
  // widths.
  teamSkillBar->stopAllActions();
  teamSkillBar->runAction(tw::ScaleTo::create(0.1f, to, 1.f));
}

// The number starts at 1 while the vector starts at 0, so 1 means the first button. Pressing a
// button that is already selected cancels it and hides the markers.
void BattleDirector::selectTeamSkill(int n) {
  if (n < 1 || n > static_cast<int>(teamSkillBtnCtrls.size())) return;
  auto& ctrl = teamSkillBtnCtrls[static_cast<size_t>(n - 1)];
  if (!ctrl) return;
  if (ctrl->selected) {
    ctrl->cancel();
    hideTeamSkillHinters();
    return;
  }
  // The two buttons exclude each other: 1 cancels index 1, and 2 cancels index 0, before the
  // pressed one is selected.
  const size_t other = n == 1 ? 1 : 0;
  if (other < teamSkillBtnCtrls.size() && teamSkillBtnCtrls[other]) teamSkillBtnCtrls[other]->cancel();
  showTeamSkillHinters(jf::textAt(ctrl->skill, "targetGroup"));
  ctrl->select();
}

void BattleDirector::showTeamSkillHinters(const std::string& targetGroup) {
  // Group "d" marks the right side, and any other value, an empty one included, marks the left.
  auto& side = targetGroup == "d" ? rightAvatarCtrls : leftAvatarCtrls;
  for (auto& [slot, ac] : side)
    if (ac && ac->teamSkillHinter) {
      ac->teamSkillHinter->setVisible(true);
      ac->teamSkillHinter->setOpacity(255);
      // A marker that is a widget is also enabled, so it can take touches while visible.
      // hideTeamSkillHinters undoes this on both sides, whichever group was shown.
      if (auto* w = dynamic_cast<tw::ui::Widget*>(ac->teamSkillHinter.get())) w->setEnabled(true);
    }
}

void BattleDirector::disableTeamSkillBtns() {
  for (auto& ctrl : teamSkillBtnCtrls) {
    if (!ctrl || !ctrl->btn) continue;
    ctrl->btn->setEnabled(false);
    ctrl->btn->setColor(tw::Color3B{130, 130, 130});
    if (auto* mask = ctrl->btn->getChildByName("mask")) mask->setVisible(false);
  }
}

void BattleDirector::enableTeamSkillBtns() {
  for (auto& ctrl : teamSkillBtnCtrls) {
    if (!ctrl || !ctrl->btn) continue;
    ctrl->btn->setEnabled(true);
    ctrl->btn->setColor(tw::Color3B{255, 255, 255});
  }
}

void BattleDirector::hideTeamSkillHinters() {
  for (auto* side : {&leftAvatarCtrls, &rightAvatarCtrls})
    for (auto& [slot, ac] : *side)
      if (ac && ac->teamSkillHinter) {
        ac->teamSkillHinter->setVisible(false);
        if (auto* w = dynamic_cast<tw::ui::Widget*>(ac->teamSkillHinter.get())) w->setEnabled(false);
      }
}

// ---------------------------------------------------------------- rounds and reports

void BattleDirector::setRound(int n) {
  // A missing counter, or a node that is no label, fails the cast and leaves the display
  // unchanged.
  if (auto* t = dynamic_cast<tw::Label*>(roundCounter)) t->setString(std::to_string(n));
}

void BattleDirector::showRound(int round, std::function<void()> done) {
  if (auto s = scene()) s->showRound(round, std::move(done));
  else if (done) done();
}

void BattleDirector::report_nextRound(const std::vector<FighterPtr>& fighters, int round) {
  if (auto s = scene())
    if (auto* list = s->reportList()) list->loadActSequence(fighters, round);
}

void BattleDirector::report_nextAct() {
  if (auto s = scene())
    if (auto* list = s->reportList()) list->move();
}
