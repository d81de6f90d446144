/*
 * Builds two minimaps from a snapshot of the current section, and plays the world zoom that ends
 * by asking the map manager for its scene. The section sits in one static holder; each minimap
 * reads it once while it is created, so it has to be set before that. What stays live afterwards
 * is the map points, which the straight minimap shares and looks at again on update. Both minimaps
 * turn a path position into panel coordinates through mapLength, so that is filled in before the
 * pointer or a marker is placed.
 */
#include "devtools/earlier_map/earlier_minimaps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/global_vars.h"
#include "map/map_manager.h"
#include "map/model/map_model.h"
#include "platform/audio/audio.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui.h"

using nlohmann::json;

namespace {

std::shared_ptr<EarlierSectionData>& heldSection() {
  static std::shared_ptr<EarlierSectionData> s;
  return s;
}

// A missing key, a non-number or a non-object all read as 0; a fraction is cut towards zero, so
// 2.9 reads as 2.
int intOf(const json& o, const char* key) {
  if (!o.is_object()) return 0;
  auto it = o.find(key);
  if (it == o.end() || !it->is_number()) return 0;
  return it->get<int>();
}

// Falls back to an empty sprite when the image cannot be created, so callers use the result
// without a null check.
std::shared_ptr<tw::Sprite> sprite(const std::string& file) {
  auto s = tw::Sprite::create(file);
  return s ? s : tw::Sprite::create();
}

}  // namespace

std::shared_ptr<EarlierSectionData> EarlierSectionData::fromJson(const json& section) {
  auto d = std::make_shared<EarlierSectionData>();
  d->sectionStepNumber = intOf(section, "sectionStepNumber");
  d->loopCount = intOf(section, "loopCount");
  if (section.is_object() && section.contains("mapPart") && section["mapPart"].is_array()) {
    for (const json& p : section["mapPart"]) {
      auto point = std::make_shared<MapPoint>();
      if (p.is_object() && p.contains("partType") && p["partType"].is_number()) point->partType = p["partType"].get<int>();
      // The type is tested first because value() with a bool default throws when the key holds
      // something else, such as the number 1.
      point->isEnable = p.is_object() && p.value("isEnable", json(false)).is_boolean() && p.value("isEnable", false);
      // An entry that is no object is still added, with an untyped point. A missing step reads as
      // 0 here, not as the struct's default of 1.
      d->mapPart.push_back({point, intOf(p, "partStepIndex")});
    }
  }
  return d;
}

void earliermap::setSection(std::shared_ptr<EarlierSectionData> section) { heldSection() = std::move(section); }

std::shared_ptr<EarlierSectionData> earliermap::currentSection() {
  // A section that was set is handed out itself, not a copy. The fallback below is built anew on
  // each call and is not stored in the holder.
  if (heldSection()) return heldSection();
  auto d = std::make_shared<EarlierSectionData>();
  if (MapSection* s = MapManager::getInstance().getCurrentSceneData())
    for (const MapPointPtr& p : s->mapPart)
      if (p) d->mapPart.push_back({p, 1});
  return d;
}

// ---------------------------------------------------------------- straight minimap

std::shared_ptr<LineMiniMapLayer> LineMiniMapLayer::create() {
  auto m = std::make_shared<LineMiniMapLayer>();
  m->setName("LineMiniMapLayer");
  m->setContentSize({WIDTH, HEIGHT});
  auto bg = sprite(kBackground);
  bg->setPosition({WIDTH / 2, HEIGHT / 2});
  m->addChild(bg);
  m->dotLayer = tw::Node::create();
  m->addChild(m->dotLayer);
  auto arrow = sprite(kPointer);
  arrow->setAnchorPoint({0.5f, 0});
  m->arrowImage = arrow.get();
  m->addChild(arrow);

  auto section = earliermap::currentSection();
  // Must precede the first position lookup, which divides by mapLength.
  m->mapLength = static_cast<double>(section->sectionStepNumber) * STEP_LENGTH;
  m->changeArrowPosition(0);
  for (const EarlierMapPart& part : section->mapPart) {
    if (!part.point || !part.point->partType) continue;
    const int type = *part.point->partType;
    const char* file = type == MAP_POINT_TYPE_MONSTER      ? kMonster
                       : type == MAP_POINT_TYPE_BOSS       ? kBoss
                       : type == MAP_POINT_TYPE_COLLECTION ? kCollection
                                                           : nullptr;
    if (!file) continue;
    auto dot = sprite(file);
    dot->setName(file);
    dot->setAnchorPoint({0.5f, 0});
    // Steps count from 1, so a marker stands at the start of its step: step 3 of 10 gives a share
    // of 0.2 and x = 69 + 345 * 0.2 = 138.
    dot->setPosition(m->getRealPositionByMapPosition((part.partStepIndex - 1.0) * STEP_LENGTH));
    // The raw pointer outlives the local one only through dotLayer, so a dot taken out of that
    // layer must leave markers too.
    m->markers.emplace_back(dot.get(), part.point);
    m->dotLayer->addChild(dot);
  }
  m->update();
  return m;
}

tw::Vec2 LineMiniMapLayer::getRealPositionByMapPosition(double p) const {
  // The share is not clamped: p = mapLength lands on 414, and a larger p runs on past the bar's
  // end.
  const double share = mapLength > 0 ? p / mapLength : 0;
  return {static_cast<float>(POINT_START + (POINT_END - POINT_START) * share), POINT_HEIGHT};
}

void LineMiniMapLayer::changeArrowPosition(double p) { arrowImage->setPosition(getRealPositionByMapPosition(p)); }

void LineMiniMapLayer::update() {
  // A point whose isEnable was never set counts as disabled. Nothing here watches the points, so
  // call this again after they change.
  for (auto& [dot, point] : markers) dot->setVisible(point->isEnable.value_or(false));
}

// ---------------------------------------------------------------- circular minimap

std::shared_ptr<MiniMapLayer> MiniMapLayer::create(std::function<void()> callback) {
  auto m = std::make_shared<MiniMapLayer>();
  m->setName("MiniMapLayer");
  m->setContentSize({WIDTH, HEIGHT});
  m->callback = std::move(callback);
  // The panel takes the taps: a release on it calls the callback.
  auto area = tw::ui::Widget::create();
  area->setContentSize({WIDTH, HEIGHT});
  area->setTouchEnabled(true);
  // The listener holds a plain pointer because the layer holds the area; a shared pointer here
  // would form a cycle and keep both alive.
  MiniMapLayer* self = m.get();
  area->addTouchEventListener([self](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Ended && self->callback) self->callback();
  });
  m->touchArea = area.get();
  m->addChild(area);
  for (const char* file : {kRing, kRegion}) {
    auto s = sprite(file);
    s->setPosition({WIDTH / 2, HEIGHT / 2});
    m->addChild(s);
  }
  m->dotLayer = tw::Node::create();
  m->addChild(m->dotLayer);
  auto arrow = sprite(kArrow);
  m->arrowImage = arrow.get();
  m->addChild(arrow);

  auto section = earliermap::currentSection();
  m->mapLength = section->loopCount * LOOP_LENGTH;
  m->changeArrowPosition(0);
  for (const EarlierMapPart& part : section->mapPart) {
    // An unset partType compares unequal to the exit type, so untyped points are skipped as well.
    if (!part.point || part.point->partType != MAP_POINT_TYPE_EXIT) continue;
    auto dot = sprite(kExit);
    // Half a step back from the 1-based index puts the exit in the middle of its step, unlike the
    // straight minimap's markers.
    dot->setPosition(m->getRealPositionByMapPosition((part.partStepIndex - 0.5) * STEP_LENGTH).first);
    m->exits.push_back(dot.get());
    m->dotLayer->addChild(dot);
  }
  return m;
}

std::pair<tw::Vec2, double> MiniMapLayer::getRealPositionByMapPosition(double p) const {
  double a = 0;
  if (mapLength > 0) {
    double wrapped = std::fmod(p, mapLength);
    // fmod keeps the sign of p. With mapLength 4500, p = -1125 becomes 3375, three quarters round,
    // which gives the point (23, 75) on the left.
    if (wrapped < 0) wrapped += mapLength;
    a = 2 * std::numbers::pi * wrapped / mapLength;
  }
  // Sine on x and cosine on y make angle 0 the top and let it grow clockwise; a quarter turn gives
  // (127, 75).
  return {{static_cast<float>(RADIUS * std::sin(a) + WIDTH / 2), static_cast<float>(RADIUS * std::cos(a) + HEIGHT / 2)}, a};
}

void MiniMapLayer::changeArrowPosition(double p) {
  auto [pos, a] = getRealPositionByMapPosition(p);
  arrowImage->setPosition(pos);
  arrowImage->setRotation(static_cast<float>(a * 180 / std::numbers::pi));
}

void MiniMapLayer::changeArrowDirection(int direction) {
  // The flip below is relative to the present scale, so repeating it for an unchanged direction
  // would turn the pointer back.
  if (direction == arrowDirection) return;
  arrowImage->setScale(-arrowImage->getScaleX(), -arrowImage->getScaleY());
  arrowDirection = direction;
}

// ---------------------------------------------------------------- world zoom

const char* MapWorldScene::regionName(int destId) {
  static const char* names[] = {"milin", "xiliu", "shamo", "xueshan", "dongxue", "huoshan", "zhaoze"};
  // Ids start at 1 and the array at 0. The names double as widget names in the layout, so the two
  // must stay in step.
  return destId >= 1 && destId <= 7 ? names[destId - 1] : nullptr;
}

std::shared_ptr<MapWorldScene> MapWorldScene::create(int destId) {
  auto s = std::make_shared<MapWorldScene>();
  s->setName("MapWorldScene");
  s->destId = destId;
  s->worldLayer = tw::ui::loadLayout(kLayout);
  if (!s->worldLayer) s->worldLayer = tw::ui::Layout::create();
  const tw::Size visible = tw::Director::getInstance()->getVisibleSize();
  // Shifts the layout by half the difference between the visible and the design width, which keeps
  // it centred.
  s->worldLayer->setPosition({(visible.width - tw::Director::kDesignWidth) / 2, 0});
  s->addChild(s->worldLayer);
  if (const char* name = regionName(destId)) {
    s->destImage = tw::ui::require<tw::ui::Widget>(s->worldLayer.get(), name);
    s->destImage->setVisible(true);
  } else {
    std::fprintf(stderr, "MapWorldScene: no region %d\n", destId);
  }
  s->nameImage = tw::ui::require<tw::ui::Widget>(s->worldLayer.get(), "name");
  return s;
}

tw::Vec2 MapWorldScene::zoomOffset(tw::Vec2 regionPos, tw::Size visible) {
  // Half of what the doubled world overhangs the screen; the floor of 0 keeps the clamp's lower
  // bound from passing its upper one. On a 960 by 640 screen the limits are 656 and 320, so a
  // region at (100, 500) asks for (760, -360) and gets (656, -320).
  const float limitX = std::max(0.f, (2 * WORLD_WIDTH - visible.width) / 2);
  const float limitY = std::max(0.f, (2 * WORLD_HEIGHT - visible.height) / 2);
  return {std::clamp((480 - regionPos.x) * 2, -limitX, limitX), std::clamp((320 - regionPos.y) * 2, -limitY, limitY)};
}

void MapWorldScene::onEnterTransitionDidFinish() {
  tw::Scene::onEnterTransitionDidFinish();
  // Entering the scene again must not restart the music, the zoom and the load.
  if (started_) return;
  started_ = true;
  tw::Audio::instance().playBackgroundMusic(kMusic, false);
  // Without a region image the centre is used, which gives a zero offset and a zoom straight in.
  const tw::Vec2 at = destImage ? destImage->getPosition() : tw::Vec2{480, 320};
  const tw::Vec2 d = zoomOffset(at, tw::Director::getInstance()->getVisibleSize());
  MapWorldScene* self = this;
  // The wait of 1.6 seconds matches the region's four fades of 0.4 below, so the blinking ends as
  // the zoom starts; the load follows at 2.1 seconds. Change these times together.
  runAction(tw::Sequence::create(
      tw::DelayTime::create(1.6f),
      tw::Spawn::create(tw::MoveBy::create(0.5f, d), tw::ScaleTo::create(0.5f, 2)),
      tw::CallFunc::create([self] {
        self->zoomDone = true;
        MapManager& manager = MapManager::getInstance();
        self->mapOpened = manager.loadCurrentScene(manager.getCurrentSceneIndex());
        if (!self->mapOpened) std::fprintf(stderr, "MapWorldScene: the map run has no map to open\n");
      })));
  if (destImage)
    destImage->runAction(tw::Sequence::create(tw::Show::create(), tw::FadeTo::create(0.4f, 20), tw::FadeTo::create(0.4f, 255),
                                              tw::FadeTo::create(0.4f, 20), tw::FadeTo::create(0.4f, 255),
                                              tw::Hide::create()));
  nameImage->runAction(tw::Sequence::create(tw::DelayTime::create(1.6f), tw::FadeOut::create(0.2f)));
}
