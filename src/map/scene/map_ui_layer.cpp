/*
 * Builds the map's head-up display from its layout and keeps it in step with the squad that
 * MapManager holds as leftTeam. initUI fetches the widgets and wires the buttons and the touch
 * listener, so it has to run before the refresh methods or placeWeatherMark, which use those
 * widget pointers unchecked. A skill cast is one drag: the press picks a charged card, the moves
 * shift a tile marker, and the release hands the card's record to the map world and redraws the
 * charges. The fields skillType, active_skill_card and armature carry that drag between the three
 * handlers. Tutorial and story pages are reached through two static hooks, which may be empty.
 */
#include "map/scene/map_ui_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/net_wrappers.h"
#include "core/utils.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "hub/main_scene.h"
#include "map/map_manager.h"
#include "map/model/card_data.h"
#include "map/model/map_cell.h"
#include "map/model/map_world.h"
#include "map/model/team.h"
#include "map/scene/map_scene.h"
#include "platform/audio/audio.h"
#include "platform/render/sprite.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/ui/ui.h"
#include "run/card_main_layer.h"
#include "ui/common_dialogs.h"
#include "ui/guide_model.h"

namespace {

// A whole number without decimals, anything else as its shortest exact-looking text.
std::string numberText(double v) {
  // 12.0 gives "12" and 12.5 gives "12.5". The 1e15 limit keeps the cast to long long well within
  // range; NaN and infinity fail the isfinite test and take the %.14g branch.
  char buf[64];
  if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 1e15) {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  } else {
    std::snprintf(buf, sizeof buf, "%.14g", v);
  }
  return buf;
}

// Moves a panel to the top of the screen: its y becomes the visible height minus its height.
void moveToTop(tw::ui::Layout* panel, float visibleHeight) {
  panel->setPositionY(visibleHeight - panel->getContentSize().height);
}

}  // namespace

// The place in this list plus one is the skill type used throughout the class, and each word also
// completes three widget names: "fire" at place 1 is type 2 with img_skill_fire, bar_fire and
// lbl_fire. A reordering here has to be matched in skillNames.
const std::array<const char*, 6>& MapUILayer::skillKinds() {
  static const std::array<const char*, 6> kinds = {"water", "fire", "electric", "transfer", "taunt", "heal"};
  return kinds;
}

// These are compared with the "name" in a card's active_skill, so the spelling must equal the card
// data. "Lightning" at place 2 gives type 3, the "electric" icon.
const std::array<const char*, 6>& MapUILayer::skillNames() {
  static const std::array<const char*, 6> names = {"Frozen", "Flame", "Lightning", "Transfer", "Summon", "Heal"};
  return names;
}

// The list is built once, on the first call: 12 fixed names, three for each of the six skills and
// ten track images, 40 in all. initUI spells out its own lookups, so a widget renamed there must
// be renamed here too.
const std::vector<std::string>& MapUILayer::widgetNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"pnl_left", "lbl_hp", "lbl_atk", "lbl_def", "btn_gohome", "Button_help",
                                  "pnl_right", "btn_bag", "pnl_bottom", "pnl_weather", "lbl_mapinfo",
                                  "lbl_bossinfo"};
    for (const char* kind : skillKinds()) {
      n.push_back(std::string("img_skill_") + kind);
      n.push_back(std::string("bar_") + kind);
      n.push_back(std::string("lbl_") + kind);
    }
    for (int i = 1; i <= 10; ++i) n.push_back("img_weather" + std::to_string(i));
    return n;
  }();
  return names;
}

MapUILayer::MapUILayer() = default;
MapUILayer::~MapUILayer() = default;

std::shared_ptr<MapUILayer> MapUILayer::create(MapScene* scene) {
  auto layer = std::make_shared<MapUILayer>();
  // The scene is set before initUI because building the card bag there already needs it as the
  // parent.
  layer->mapScene = scene;
  layer->initUI();
  return layer;
}

void MapUILayer::initUI() {
  auto* director = tw::Director::getInstance();
  visibleSize = director->getVisibleSize();
  origin = director->getVisibleOrigin();
  auto& data = GameData::getInstance();
  // The models and the manager are kept as plain pointers, which do not keep their objects alive;
  // their owners must outlast this display.
  playerModel = data.getPlayer().get();
  guideModel = data.getGuide().get();
  cardModel = data.getCard().get();
  mapManager = &MapManager::getInstance();

  // 1. The layout, its widgets, the left panel at the top, the figures outlined.
  tw::ui::LayoutRef layout(kLayoutFile);
  uiLayer = layout.root();
  addChild(uiLayer);
  pnl_left = layout.require<tw::ui::Layout>("pnl_left");
  lbl_hp = layout.require<tw::ui::Text>("lbl_hp");
  lbl_atk = layout.require<tw::ui::Text>("lbl_atk");
  lbl_def = layout.require<tw::ui::Text>("lbl_def");
  btn_gohome = layout.require<tw::ui::Button>("btn_gohome");
  button_help = layout.require<tw::ui::Button>("Button_help");
  pnl_right = layout.require<tw::ui::Layout>("pnl_right");
  moveToTop(pnl_left, visibleSize.height);
  for (auto* label : {lbl_hp, lbl_atk, lbl_def}) label->enableOutline(tw::Color4B{0, 0, 0, 255}, 2);

  // 2. Give-up and 3. help: the click sound on press, the action on release.
  auto* self = this;
  btn_gohome->addTouchEventListener([self](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Began) tw::Audio::instance().playEffect("sound/ui/clickBotton1.wav");
    if (t == tw::ui::TouchEventType::Ended) self->giveUp();
  });
  button_help->addTouchEventListener([self](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Began) tw::Audio::instance().playEffect("sound/ui/clickBotton1.wav");
    if (t == tw::ui::TouchEventType::Ended) self->showHelp();
  });

  // 4. The bag button, the six icons, bars (at 0) and count labels (hidden).
  btn_bag = layout.require<tw::ui::Button>("btn_bag");
  pnl_bottom = layout.require<tw::ui::Layout>("pnl_bottom");
  for (std::size_t i = 0; i < skillKinds().size(); ++i) {
    const std::string kind = skillKinds()[i];
    skillArray[i] = layout.require<tw::ui::ImageView>("img_skill_" + kind);
    skillBars[i] = layout.require<tw::ui::LoadingBar>("bar_" + kind);
    skillCounts[i] = layout.require<tw::ui::Text>("lbl_" + kind);
    skillBars[i]->setPercent(0);
    skillCounts[i]->setVisible(false);
  }

  // 5. The card bag, made and closed at once without saving.
  createCardMainLayer();
  if (card_main_layer) card_main_layer->exit(false);

  // 6. The day and night track at the top, the mark on its first image, the boss labels.
  pnl_weather = layout.require<tw::ui::Layout>("pnl_weather");
  moveToTop(pnl_weather, visibleSize.height);
  // Images 1 to 5 are the sun half and 6 to 10 the moon half, the same split placeWeatherMark uses
  // for the mark.
  for (int i = 0; i < 10; ++i) {
    weatherImages[static_cast<std::size_t>(i)] =
        layout.require<tw::ui::ImageView>("img_weather" + std::to_string(i + 1));
    weatherImages[static_cast<std::size_t>(i)]->loadTexture(i < 5 ? kSunTrack : kMoonTrack);
  }
  markWeatherNode_ = tw::ui::ImageView::create(kSunMark);
  markWeatherNode_->setScale(0.9f);
  markWeather = markWeatherNode_.get();
  pnl_weather->addChild(markWeatherNode_, 2);
  markWeather->setPosition(weatherImages[0]->getPosition());
  lbl_mapinfo = layout.require<tw::ui::Text>("lbl_mapinfo");
  lbl_bossinfo = layout.require<tw::ui::Text>("lbl_bossinfo");
  for (auto* label : {lbl_mapinfo, lbl_bossinfo}) label->enableOutline(tw::Color4B{0, 0, 0, 255}, 1);

  // 7. The skill drag: one touch at a time. A touch that takes a charged icon is kept from
  // the map's own tap handling (no step follows a cast); every other touch passes on.
  touchLayer = tw::Layer::create();
  touchLayer->setName("touchLayer");
  touchLayer->setContentSize(visibleSize);
  addChild(touchLayer);
  auto listener = tw::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [self](const tw::Touch& t, const tw::InputEvent&) { return self->skillTouchBegan(t.getLocation()); };
  listener->onTouchMoved = [self](const tw::Touch& t, const tw::InputEvent&) { self->skillTouchMoved(t.getLocation()); };
  listener->onTouchEnded = [self](const tw::Touch& t, const tw::InputEvent&) { self->skillTouchEnded(t.getLocation()); };
  // A cancelled touch drops the marker and the chosen card without casting, so the charge stays on
  // the card and the next drag starts clean.
  listener->onTouchCancelled = [self](const tw::Touch&, const tw::InputEvent&) {
    if (self->armature) self->armature->removeFromParent();
    self->armature.reset();
    self->skillType = 0;
    self->active_skill_card.reset();
  };
  director->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, touchLayer.get());

  // 8. The bag button.
  btn_bag->addTouchEventListener([self](tw::ui::Widget* w, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Began) tw::Audio::instance().playEffect("sound/ui/button.wav");
    if (t == tw::ui::TouchEventType::Ended && w && w->getName() == "btn_bag") self->bagReleased();
  });

  // The squad's figures and charges from the start.
  if (mapManager->leftTeam) refreshTeamData(*mapManager->leftTeam);
  refreshTeamSkillUI();
}

void MapUILayer::giveUp() {
  if (IS_GUIDE) return;
  auto* self = this;
  auto dialog = CommonAlertDialogLayer::create(kGiveUpTitle, kGiveUpText, [self] { self->confirmGiveUp(); }, "确 定",
                                               "取 消");
  if (!dialog) return;
  // The parent owns the dialog. This weak reference becomes empty once the dialog is gone, so it
  // never holds a closed dialog alive.
  giveUpDialog = dialog;
  tw::Node* into = mapScene ? static_cast<tw::Node*>(mapScene) : static_cast<tw::Node*>(this);
  into->addChild(dialog, 10000);
}

void MapUILayer::confirmGiveUp() {
  // The reply arrives later, when the scene may no longer exist. The captured pointer is therefore
  // only compared with the running scene and never dereferenced; with no scene at all the
  // comparison is skipped.
  const MapScene* scene = mapScene;
  netRequest_TaskFailNew([scene](const nlohmann::json& reply, bool ok) {
    if (!ok) return;  // the request layer has shown the server's message; the run goes on
    if (scene && MapScene::running() != scene) return;  // the map was left meanwhile
    if (auto player = GameData::getInstance().getPlayer()) {
      for (const char* key : {"monsterPokedex", "cardsPokedex", "rolePokedex"}) {
        // A field the reply leaves out or sends as null keeps the player's present value. Without
        // a player model nothing is stored, yet the hub still opens.
        const nlohmann::json v = jf::get(reply, key);
        if (v.is_null()) continue;
        if (std::string(key) == "monsterPokedex") player->monsterPokedex = v;
        else if (std::string(key) == "cardsPokedex") player->cardsPokedex = v;
        else player->rolePokedex = v;
      }
    }
    tw::Director::getInstance()->replaceScene(MainScene::create());
  });
}

void MapUILayer::showHelp() {
  // With no hook installed the button does nothing. The scene may be null here, so the hook has to
  // check it.
  if (storyOpener) storyOpener(mapScene, std::vector<std::string>(std::begin(kHelpPages), std::end(kHelpPages)));
}

void MapUILayer::bagReleased() {
  // Step id 4 still blocks the bag and id 5 lets it open. When the guide has no current step, this
  // test does not block either.
  if (IS_GUIDE && guideModel) {
    const nlohmann::json* info = guideModel->getGuideInfo();
    if (info && jf::numAt(*info, "id") < 5) return;
  }
  if (mapScene && mapScene->isInAnimAct) return;
  if (IS_COMMUNICATION_SERVER) return;
  tw::Audio::instance().playEffect("sound/ui/button.wav");
  createCardMainLayer();
}

void MapUILayer::createCardMainLayer() {
  if (card_main_layer) {
    card_main_layer->reDisplay();
  } else {
    Team* squad = mapManager && mapManager->leftTeam ? mapManager->leftTeam.get() : nullptr;
    auto* self = this;
    // The callback looks up leftTeam each time it runs instead of using the squad pointer from
    // above, so it shows whichever team the manager holds by then.
    card_main_layer = CardMainLayer::create(squad, [self] {
      if (self->mapManager && self->mapManager->leftTeam) self->refreshTeamData(*self->mapManager->leftTeam);
      self->refreshTeamSkillUI();
    });
    card_main_layer->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
    card_main_layer->setPosition(tw::Vec2{0, 0});
    card_main_layer->setScale(1.f);
    // In the map scene when there is one; the display keeps it itself otherwise (tests).
    tw::Node* into = mapScene ? static_cast<tw::Node*>(mapScene) : static_cast<tw::Node*>(this);
    into->addChild(card_main_layer, 0, "CardMainLayer");
    card_main_layer->runAction(tw::EaseBackOut::create(tw::ScaleTo::create(0.2f, 1.f)));
  }
  // MapScene::completeGuideStep moves the guide on to "Click_PropertyArea" but leaves it unshown,
  // counting on this call. It comes after both branches so that a new bag and a reopened one both
  // trigger it.
  if (IS_GUIDE && guideModel) {
    const nlohmann::json* info = guideModel->getGuideInfo();
    if (info && jf::textAt(*info, "name") == "Click_PropertyArea" && taskShower) taskShower(mapScene);
  }
}

// Types without a sound give an empty string and not null, because skillTouchEnded reads the first
// character to decide whether to play anything.
const char* MapUILayer::dropSound(int type) {
  switch (type) {
    case SKILL_ICE: return "sound/ui/iceSkill1.wav";
    case SKILL_FIRE: return "sound/ui/attack.wav";
    case SKILL_ELECTRIC: return "sound/ui/thunderSkill.wav";
    case SKILL_TAUNT: return "sound/ui/summonSkill1.wav";
    default: return "";
  }
}

TilePos MapUILayer::tileUnder(tw::Vec2 p) const {
  // Taking off the maze layer's position undoes the map's scrolling: with the maze at (-300,
  // -200), the screen point (100, 50) becomes (400, 250) on the map. The resulting tile is not
  // checked against the map's bounds.
  const tw::Vec2 maze = mapScene && mapScene->mazeLayer ? mapScene->mazeLayer->getPosition() : tw::Vec2{0, 0};
  return PositionToTile(p - maze);
}

bool MapUILayer::overBottom(tw::Vec2 p) const {
  if (!pnl_bottom) return false;
  const tw::Vec2 at = pnl_bottom->getPosition();
  const tw::Size size = pnl_bottom->getContentSize();
  const tw::Vec2 a = pnl_bottom->getAnchorPoint();
  // The anchor is a fraction of the size, so this finds the lower left corner: position (320, 0),
  // size 640 by 100 and anchor (0.5, 0) give (0, 0). Points on the edges count as inside.
  const float x0 = at.x - a.x * size.width, y0 = at.y - a.y * size.height;
  return p.x >= x0 && p.x <= x0 + size.width && p.y >= y0 && p.y <= y0 + size.height;
}

std::optional<TilePos> MapUILayer::markerTile(tw::Vec2 p) const {
  if (overBottom(p)) return std::nullopt;
  const TilePos tile = tileUnder(p);
  // Tiles count from 0 and map cells from 1, so tile (49, 49) is cell (50, 50), the last one
  // accepted. The range test must stay ahead of the cell lookup, which would otherwise be asked
  // for a cell off the map.
  const GridPos g{tile.x + 1, tile.y + 1};
  if (g.x < 1 || g.x > 50 || g.y < 1 || g.y > 50) return std::nullopt;
  if (!MAPRANDOM) return std::nullopt;
  const MapCell& cell = MAPRANDOM->at(g);
  if (cell.background.value == TILE_UNUSED) return std::nullopt;
  if (cell.foreground.value != 0) return std::nullopt;
  return tile;
}

bool MapUILayer::skillIconHit(std::size_t i, tw::Vec2 p) const {
  auto* icon = i < skillArray.size() ? skillArray[i] : nullptr;
  if (!icon || !icon->isVisible()) return false;
  // The hit box is the icon's width by its height around its centre (the icons' panel
  // covers the screen from its origin, so panel points are screen points).
  const tw::Size size = icon->getContentSize() * icon->getScale();
  const tw::Vec2 a = icon->getAnchorPoint();
  // Shifts from the anchor to the centre. An 80 by 80 icon at scale 0.5, anchored at (0, 0) and
  // placed at (100, 100), has its centre at (120, 120) and is hit from 100 to 140 both ways.
  const tw::Vec2 c = icon->getPosition() + tw::Vec2{(0.5f - a.x) * size.width, (0.5f - a.y) * size.height};
  return std::fabs(p.x - c.x) <= size.width / 2 && std::fabs(p.y - c.y) <= size.height / 2;
}

bool MapUILayer::onSkillIcon(tw::Vec2 p) const {
  for (std::size_t i = 0; i < skillArray.size(); ++i)
    if (skillIconHit(i, p)) return true;
  return false;
}

bool MapUILayer::skillTouchBegan(tw::Vec2 p) {
  if (mapScene && mapScene->isInBattle) return false;
  for (std::size_t i = 0; i < skillArray.size(); ++i) {
    if (!skillIconHit(i, p)) continue;
    const int type = static_cast<int>(i) + 1;
    auto card = getAvaliableActiveSkillCard(type);
    // An icon without a charged card does not claim the touch; if no other icon under the finger
    // does, the method returns false and the touch passes on.
    if (!card) continue;
    skillType = type;
    active_skill_card = card;
    // The marker is a child of the maze layer, so it takes map positions and moves with the map.
    // Without a maze layer the drag still runs, only with no marker.
    if (!armature && mapScene && mapScene->mazeLayer) {
      armature = tw::Sprite::create(kTileMark);
      armature->setName("tile_mark");
      armature->setAnchorPoint(tw::Vec2{0, 0});
      mapScene->mazeLayer->addChild(armature, 99998);
    }
    // Placed on the tile under the finger; the moves hide it where no cast can go.
    if (armature) {
      armature->setVisible(true);
      armature->setPosition(tileToPosition(tileUnder(p)) + tw::Vec2{0, static_cast<float>(TILE_FLOOR_THICKNESS)});
    }
    return true;
  }
  return false;
}

void MapUILayer::skillTouchMoved(tw::Vec2 p) {
  if (!armature) return;
  const auto tile = markerTile(p);
  // Where no tile qualifies the marker is hidden but kept, so it reappears when the finger returns
  // to a valid tile.
  armature->setVisible(tile.has_value());
  if (tile) armature->setPosition(tileToPosition(*tile) + tw::Vec2{0, static_cast<float>(TILE_FLOOR_THICKNESS)});
}

void MapUILayer::skillTouchEnded(tw::Vec2 p) {
  if (armature) armature->removeFromParent();
  armature.reset();
  // The drag's state moves into locals and the fields are cleared before anything else, so the
  // early return below and the cast both leave no drag behind. Releasing over the bottom panel is
  // how a player calls the cast off.
  const int type = skillType;
  auto card = std::move(active_skill_card);
  skillType = 0;
  active_skill_card.reset();
  if (!card || overBottom(p)) return;
  card->active_skill["side"] = "left";
  // The one way in of a map skill: the registered map world (the running map scene), cast on
  // the card's own record so that the cast spends its charge.
  MapWorld* world = MapWorld::current();
  if (!world) world = mapScene;
  if (world) world->damageOnPoint(type, tileUnder(p), card->active_skill, false);
  // Redrawn after the cast, since the cast works on the card's own record and may have changed its
  // power.
  refreshTeamSkillUI();
  if (const char* sound = dropSound(type); *sound) tw::Audio::instance().playEffect(sound);
}

void MapUILayer::refreshTeamData(Team& team) {
  lbl_hp->setString(numberText(team.getHp()) + "/" + numberText(team.getHpMax()));
  lbl_atk->setString(numberText(team.getAtk()));
  lbl_def->setString(numberText(team.getDef()));
}

void MapUILayer::refreshTeamSkillUI() {
  // Both maps are rebuilt from nothing and filled in pairs, so entry k of a type's powers and
  // entry k of its costs belong to the same card. Cards with no skill object or an unknown skill
  // name are passed over, and a missing power counts as 0.
  activeSkill.clear();
  activeSkillCost.clear();
  if (mapManager && mapManager->leftTeam) {
    for (const auto& [sid, card] : mapManager->leftTeam->equip_cards) {
      if (!card || !card->active_skill.is_object()) continue;
      const auto name = card->active_skill.find("name");
      if (name == card->active_skill.end() || !name->is_string()) continue;
      const auto& names = skillNames();
      const auto it = std::find(names.begin(), names.end(), name->get<std::string>());
      if (it == names.end()) continue;
      const auto power = card->active_skill.find("power");
      const double value = power != card->active_skill.end() && power->is_number() ? power->get<double>() : 0;
      activeSkill[static_cast<int>(it - names.begin()) + 1].push_back(value);
      activeSkillCost[static_cast<int>(it - names.begin()) + 1].push_back(jf::numAt(card->active_skill, "energyCost"));
    }
  }
  for (int type = 1; type <= 6; ++type) {
    auto* bar = skillBars[static_cast<std::size_t>(type - 1)];
    auto* count = skillCounts[static_cast<std::size_t>(type - 1)];
    const auto found = activeSkill.find(type);
    // A type with no card hides its count, whereas a type whose cards are all uncharged shows "0".
    // This test also guarantees that max_element below has an element to return.
    if (found == activeSkill.end() || found->second.empty()) {
      bar->setPercent(0);
      count->setVisible(false);
      continue;
    }
    const auto& powers = found->second;
    // Charged as the drag counts it: power at least the card's own energy cost.
    const auto& costs = activeSkillCost[type];
    // The count compares each card with its own cost, while the bar shows the single highest
    // power, clamped to 0..100. Powers 40 and 90 with costs 50 and 80 give the count 1 and a bar
    // at 90.
    std::size_t charged = 0;
    for (std::size_t k = 0; k < powers.size(); ++k)
      if (powers[k] >= (k < costs.size() ? costs[k] : 100)) ++charged;
    count->setVisible(true);
    count->setString(std::to_string(charged));
    bar->setPercent(static_cast<float>(std::clamp(*std::max_element(powers.begin(), powers.end()), 0.0, 100.0)));
  }
}

std::shared_ptr<CardData> MapUILayer::getAvaliableActiveSkillCard(int skillType) const {
  // The parameter hides the drag field of the same name, so the answer does not depend on a drag
  // in progress.
  if (!mapManager || !mapManager->leftTeam) return nullptr;
  return mapManager->leftTeam->getAvaliableActiveSkillCard(skillType);
}

void MapUILayer::placeWeatherMark(int round) {
  // Round 13 gives 3, a sun place, and round 20 gives 0, which becomes 10, the last moon place. A
  // negative remainder is lifted as well, so n stays within 1..10 and the image index within 0..9.
  int n = round % 10;
  if (n <= 0) n += 10;
  markWeather->loadTexture(n <= 5 ? kSunMark : kMoonMark);
  markWeather->setPosition(weatherImages[static_cast<std::size_t>(n - 1)]->getPosition());
}
