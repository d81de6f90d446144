// The shown director's team-skill bar and buttons: the player's pick of a team skill, the
// buttons and markers switched off once a target is taken.
#include <algorithm>

#include "battle/scene/battle_director.h"
#include "platform/ui/ui.h"

void BattleDirector::selectTeamSkill(int n) {
  if (n < 1 || n > static_cast<int>(teamSkillBtnCtrls.size())) return;
  auto& ctrl = teamSkillBtnCtrls[static_cast<size_t>(n - 1)];
  if (!ctrl || !ctrl->btn || !ctrl->btn->isEnabled()) return;
  for (auto& other : teamSkillBtnCtrls)
    if (other && other != ctrl) other->cancel();
  ctrl->select();
  if (auto b = battle()) b->curSelectedTeamSkill = ctrl->skill;
}

void BattleDirector::disableTeamSkillBtns() {
  for (auto& ctrl : teamSkillBtnCtrls) {
    if (!ctrl || !ctrl->btn) continue;
    ctrl->btn->setEnabled(false);
    ctrl->btn->setColor(tw::Color3B{130, 130, 130});
    if (auto* mask = ctrl->btn->getChildByName("mask")) mask->setVisible(false);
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

void BattleDirector::setTeamSkillBarPercent(double share) {
  if (teamSkillBar) teamSkillBar->setScaleX(static_cast<float>(std::clamp(share, 0.0, 1.0)));
}
