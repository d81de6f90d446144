#include "hub/main_scene.h"

#include <cstdio>
#include <string>

#include "core/global_vars.h"
#include "hub/risk_layer.h"
#include "map/map_manager.h"
#include "platform/audio/audio.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/ui.h"
#include "ui/bottom_bar.h"

std::shared_ptr<MainScene> MainScene::create(std::optional<bool>) {
  auto scene = std::make_shared<MainScene>();
  scene->setName("MainScene");
  scene->addBottomLayer();
  return scene;
}

void MainScene::addBottomLayer() {
  MainScene* self = this;
  bottom = BottomWidget::create([self](const std::string& tab) { self->onTab(tab); });
  addChild(bottom, UI_ZORDER);
  onTab("risk");
}

void MainScene::onTab(const std::string&) {
  if (!bottom || !bottom->pnl_up) return;
  // Maps of earlier tabs go first, with their ticks.
  bottom->pnl_up->removeAllChildren();
  auto map = RiskLayer::create();
  map->setName("RiskLayer");
  // The map covers the whole screen; the bar's upper panel starts above the tabs.
  map->setPosition(tw::Vec2{0, -bottom->pnl_up->getPositionY()});
  bottom->pnl_up->addChild(map);
  // The fresh map's dots show the hub's flags; the friends pop-up hides this one.
  imgFriendPoint = map->friendDot;
  if (imgFriendPoint) imgFriendPoint->setVisible(isHaveNewFriendRequest);
  setEmailsPoint(isHaveNewEmail);
}

RiskLayer* MainScene::worldMap() const {
  if (!bottom || !bottom->pnl_up) return nullptr;
  return dynamic_cast<RiskLayer*>(bottom->pnl_up->getChildByName("RiskLayer"));
}

void MainScene::setEmailsPoint(bool show) {
  if (auto* map = worldMap())
    if (map->emailsDot) map->emailsDot->setVisible(show);
}

void MainScene::onEnter() {
  // Every way back to the hub ends the run it came from: what the hub credits from now on
  // (mail, sign-in, favour gifts) goes to the depots, not to a run's spoils that the next
  // start throws away. The scene it replaced has already left by now.
  MapManager::getInstance().exit();
  tw::Scene::onEnter();
}

void MainScene::onEnterTransitionDidFinish() {
  tw::Scene::onEnterTransitionDidFinish();
  auto& cache = tw::TextureCache::getInstance();
  cache.removeUnusedTextures();
  // The cache keys images by their path under the search folders ("map/...", "anim/...").
  cache.removeTexturesWithPrefix("map/");
  cache.removeTexturesWithPrefix("anim/");
  std::printf("%s\n", cache.getCachedTextureInfo().c_str());
  tw::Audio::instance().playBackgroundMusic(kMusic, true);
}

void PlaceholderTabLayer::build() {
  if (auto layout = tw::ui::loadLayout("ui/main_scene_risk.json")) addChild(layout);
  auto sprite = tw::Sprite::create(kPicture);
  if (!sprite) return;
  sprite->setAnchorPoint(tw::Vec2{0, 0});
  sprite->setPosition(tw::Vec2{0, 1334.f * (MAX_MAP - 1)});
  picture = sprite.get();
  addChild(sprite);
}

std::shared_ptr<OtherLayer> OtherLayer::create() {
  auto l = std::make_shared<OtherLayer>();
  l->build();
  return l;
}

std::shared_ptr<RoundLayer> RoundLayer::create() {
  auto l = std::make_shared<RoundLayer>();
  l->build();
  return l;
}

std::shared_ptr<MoreLayer> MoreLayer::create() {
  auto l = std::make_shared<MoreLayer>();
  l->build();
  return l;
}
