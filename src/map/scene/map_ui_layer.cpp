#include "map/scene/map_ui_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/game_data.h"
#include "map/map_manager.h"
#include "map/model/card_data.h"
#include "map/model/team.h"
#include "platform/scene/director.h"
#include "platform/ui/ui.h"

namespace {

// A whole number without decimals, anything else as its shortest exact-looking text.
std::string numberText(double v) {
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

const std::array<const char*, 6>& MapUILayer::skillKinds() {
  static const std::array<const char*, 6> kinds = {"water", "fire", "electric", "transfer", "taunt", "heal"};
  return kinds;
}

const std::array<const char*, 6>& MapUILayer::skillNames() {
  static const std::array<const char*, 6> names = {"Frozen", "Flame", "Lightning", "Transfer", "Summon", "Heal"};
  return names;
}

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
  layer->mapScene = scene;
  layer->initUI();
  return layer;
}

void MapUILayer::initUI() {
  auto* director = tw::Director::getInstance();
  visibleSize = director->getVisibleSize();
  origin = director->getVisibleOrigin();
  auto& data = GameData::getInstance();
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

  // 6. The day and night track at the top, the mark on its first image, the boss labels.
  pnl_weather = layout.require<tw::ui::Layout>("pnl_weather");
  moveToTop(pnl_weather, visibleSize.height);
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

  // The squad's figures and charges from the start.
  if (mapManager->leftTeam) refreshTeamData(*mapManager->leftTeam);
  refreshTeamSkillUI();
}

void MapUILayer::refreshTeamData(Team& team) {
  lbl_hp->setString(numberText(team.getHp()) + "/" + numberText(team.getHpMax()));
  lbl_atk->setString(numberText(team.getAtk()));
  lbl_def->setString(numberText(team.getDef()));
}

void MapUILayer::refreshTeamSkillUI() {
  activeSkill.clear();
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
    }
  }
  for (int type = 1; type <= 6; ++type) {
    auto* bar = skillBars[static_cast<std::size_t>(type - 1)];
    auto* count = skillCounts[static_cast<std::size_t>(type - 1)];
    const auto found = activeSkill.find(type);
    if (found == activeSkill.end() || found->second.empty()) {
      bar->setPercent(0);
      count->setVisible(false);
      continue;
    }
    const auto& powers = found->second;
    const auto charged = std::count_if(powers.begin(), powers.end(), [](double p) { return p >= 100; });
    count->setVisible(true);
    count->setString(std::to_string(charged));
    bar->setPercent(static_cast<float>(std::clamp(*std::max_element(powers.begin(), powers.end()), 0.0, 100.0)));
  }
}

std::shared_ptr<CardData> MapUILayer::getAvaliableActiveSkillCard(int skillType) const {
  if (!mapManager || !mapManager->leftTeam) return nullptr;
  return mapManager->leftTeam->getAvaliableActiveSkillCard(skillType);
}

void MapUILayer::placeWeatherMark(int round) {
  int n = round % 10;
  if (n <= 0) n += 10;
  markWeather->loadTexture(n <= 5 ? kSunMark : kMoonMark);
  markWeather->setPosition(weatherImages[static_cast<std::size_t>(n - 1)]->getPosition());
}
