#include "arena/arena_result_layers.h"

#include "hub/main_scene.h"
#include "platform/scene/director.h"
#include "ui/least_form.h"

namespace arena {

void backToHub() { tw::Director::getInstance()->replaceScene(MainScene::create(true)); }

std::shared_ptr<WinLayer> WinLayer::create(bool isChosenRank, const nlohmann::json& rank, bool isReplay) {
  auto layer = std::make_shared<WinLayer>();
  layer->setName("ArenaWinLayer");
  layer->isChosenRank = isChosenRank;
  layer->rank = rank;
  layer->isReplay = isReplay;
  std::vector<std::string> lines;
  if (!isReplay) {
    lines.push_back("排名: " + uikit::leastFormText(rank));
    lines.push_back(isChosenRank ? "已到达挑战的排名" : "未到达挑战的排名");
  } else {
    lines.push_back("战斗回放");
  }
  layer->backButton = uikit::buildLeastForm(*layer, "竞技场胜利", lines, backToHub);
  return layer;
}

std::shared_ptr<FailLayer> FailLayer::create() {
  auto layer = std::make_shared<FailLayer>();
  layer->setName("ArenaFailLayer");
  layer->backButton = uikit::buildLeastForm(*layer, "竞技场失败", {}, backToHub);
  return layer;
}

}  // namespace arena
