// The head-up display of a map run, laid over the map scene: the squad's hit points, attack
// and defence, the give-up and help buttons, the card bag button, the six skill icons with the
// charge of the squad's skill cards, and the day and night track with the boss countdown that
// the round advance writes. Built from "ui/map_ui.json"; the panels move to the top of the
// screen.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/scene/node.h"

class MapScene;
class MapManager;
class Team;
class CardModel;
class PlayerModel;
class GuideModel;
class CardData;
namespace tw::ui {
class Widget;
class Layout;
class Text;
class Button;
class ImageView;
class LoadingBar;
}  // namespace tw::ui

class MapUILayer : public tw::Layer {
 public:
  static constexpr const char* kLayoutFile = "ui/map_ui.json";
  static constexpr const char* kSunTrack = "ui/map/icon_weather_sun_n.png";
  static constexpr const char* kMoonTrack = "ui/map/icon_weather_moon_n.png";
  static constexpr const char* kSunMark = "ui/map/icon_weather_sun_h.png";
  static constexpr const char* kMoonMark = "ui/map/icon_weather_moon_h.png";
  /// The six skill kinds in skill-type order (place 1..6 = SKILL_ICE..SKILL_HEAL).
  static const std::array<const char*, 6>& skillKinds();
  /// The card skill name of each kind, in the same order ("Frozen", "Flame", ...).
  static const std::array<const char*, 6>& skillNames();
  /// Every widget name the display looks up in its layout.
  static const std::vector<std::string>& widgetNames();

  /// Makes the display for `scene` (may be null in tests) and builds it.
  static std::shared_ptr<MapUILayer> create(MapScene* scene);
  MapUILayer();
  ~MapUILayer() override;

  /// Builds the widgets from the layout (see the header comment).
  void initUI();
  /// lbl_hp "hp/hpMax", lbl_atk the attack, lbl_def the defence of `team`.
  void refreshTeamData(Team& team);
  /// Redraws the six bars and counts from the squad's equipped cards (MapManager's leftTeam).
  void refreshTeamSkillUI();
  /// Puts markWeather on the track image of `round` (round mod 10, 10 for 0), with the sun
  /// mark for 1..5 and the moon mark for 6..10.
  void placeWeatherMark(int round);
  /// The squad's equipped card whose active skill of `skillType` (1..6) is charged, or null.
  std::shared_ptr<CardData> getAvaliableActiveSkillCard(int skillType) const;
  /// Has no effect.
  void useSkill(int /*skillType*/) {}

  // Fields other code reads.
  MapScene* mapScene = nullptr;
  tw::Size visibleSize;
  tw::Vec2 origin;
  MapManager* mapManager = nullptr;
  CardModel* cardModel = nullptr;
  PlayerModel* playerModel = nullptr;
  GuideModel* guideModel = nullptr;
  /// The root widget of the layout.
  std::shared_ptr<tw::ui::Widget> uiLayer;
  /// Widgets by name: pnl_left, lbl_hp, lbl_atk, lbl_def, btn_gohome, button_help (the
  /// layout's Button_help), pnl_right, btn_bag, img_skill_*, bar_*, lbl_*, pnl_bottom,
  /// pnl_weather, img_weather1..10, lbl_mapinfo, lbl_bossinfo.
  tw::ui::Layout* pnl_left = nullptr;
  tw::ui::Text* lbl_hp = nullptr;
  tw::ui::Text* lbl_atk = nullptr;
  tw::ui::Text* lbl_def = nullptr;
  tw::ui::Button* btn_gohome = nullptr;
  tw::ui::Button* button_help = nullptr;
  tw::ui::Layout* pnl_right = nullptr;
  tw::ui::Button* btn_bag = nullptr;
  tw::ui::Layout* pnl_bottom = nullptr;
  tw::ui::Layout* pnl_weather = nullptr;
  tw::ui::Text* lbl_mapinfo = nullptr;
  tw::ui::Text* lbl_bossinfo = nullptr;
  /// The six skill icons, bars and count labels in skill-type order.
  std::array<tw::ui::ImageView*, 6> skillArray{};
  std::array<tw::ui::LoadingBar*, 6> skillBars{};
  std::array<tw::ui::Text*, 6> skillCounts{};
  /// The ten track images img_weather1..10 (index 0 is img_weather1).
  std::array<tw::ui::ImageView*, 10> weatherImages{};
  /// The mark of the current round on the track.
  tw::ui::ImageView* markWeather = nullptr;
  /// Per skill kind (1..6), the charges of the equipped cards of that kind.
  std::map<int, std::vector<double>> activeSkill;

 private:
  std::shared_ptr<tw::ui::ImageView> markWeatherNode_;
};
