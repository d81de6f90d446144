/*
 * Builds the two result layers as least forms that leave through arena::backToHub; the win layer
 * also prints the server's reply as one line of text.
 */
#include "arena/fight_skills_result_layers.h"

#include "arena/arena_result_layers.h"
#include "ui/least_form.h"

namespace fightskills {

std::shared_ptr<FightSkillsWinLayer> FightSkillsWinLayer::create(const nlohmann::json& reply) {
  auto layer = std::make_shared<FightSkillsWinLayer>();
  layer->setName("FightSkillsWinLayer");
  // Kept as a copy, so the layer doesn't depend on the caller's json.
  layer->reply = reply;
  layer->backButton =
      uikit::buildLeastForm(*layer, "技能对战胜利", {"结果: " + uikit::leastFormText(reply)}, arena::backToHub);
  return layer;
}

std::shared_ptr<FailLayer> FailLayer::create() {
  auto layer = std::make_shared<FailLayer>();
  layer->setName("FightSkillsFailLayer");
  layer->backButton = uikit::buildLeastForm(*layer, "技能对战失败", {}, arena::backToHub);
  return layer;
}

}  // namespace fightskills
