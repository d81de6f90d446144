/*
 * Builds each result layer from a title and no text lines, with arena::backToHub as the way out,
 * and keeps the form's button as a raw pointer in backButton.
 */
#include "arena/colosseum_result_layers.h"

#include "arena/arena_result_layers.h"
#include "ui/least_form.h"

namespace colosseum {

std::shared_ptr<WinLayer> WinLayer::create() {
  auto layer = std::make_shared<WinLayer>();
  layer->setName("ColosseumWinLayer");
  layer->backButton = uikit::buildLeastForm(*layer, "斗技场胜利", {}, arena::backToHub);
  return layer;
}

std::shared_ptr<FailLayer> FailLayer::create() {
  auto layer = std::make_shared<FailLayer>();
  layer->setName("ColosseumFailLayer");
  layer->backButton = uikit::buildLeastForm(*layer, "斗技场失败", {}, arena::backToHub);
  return layer;
}

}  // namespace colosseum
