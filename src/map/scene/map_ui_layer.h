// The head-up display of a map run, laid over the map scene: the squad's hit points, attack
// and defence, the give-up and help buttons, the card bag button, the six skill icons with the
// charge of the squad's skill cards, and the day and night track with the boss countdown that
// the round advance writes. Built from "ui/map_ui.json"; the panels move to the top of the
// screen.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "core/global_vars.h"
#include "platform/base/types.h"
#include "platform/scene/node.h"

class MapScene;
class MapManager;
class Team;
class CardModel;
class PlayerModel;
class GuideModel;
class CardData;
class CardMainLayer;
namespace tw {
class Sprite;
class EventListenerTouchOneByOne;
}  // namespace tw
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

  // ---- Give-up, help, bag ----
  static constexpr const char* kGiveUpTitle = "结束";
  static constexpr const char* kGiveUpText = "是否要退出关卡，退出后将不会获得任何奖励";
  static constexpr const char* kHelpPages[3] = {"ui/tutorial/help_1.png", "ui/tutorial/help_2.png",
                                                "ui/tutorial/help_3.png"};
  static constexpr const char* kTileMark = "ui/common/tile_mark.png";
  /// The release of the give-up button: nothing during the tutorial, else the dialog (kept in
  /// giveUpDialog) added to the map scene.
  void giveUp();
  /// The dialog's confirm: "pass.PassFail"; an accepted reply takes the three pokedex fields
  /// into the player model and opens the hub; a refused one leaves the run going.
  void confirmGiveUp();
  /// The release of the help button: the three help pages as story pages of the map scene.
  void showHelp();
  /// The release of the bag button: nothing during the tutorial's steps below 5, while a step
  /// animates or while a game request is in flight; else the bag opens.
  void bagReleased();
  /// Shows the card bag, making it the first time.
  void createCardMainLayer();

  // ---- The skill drag (p in screen points) ----
  /// True when the drag is taken: an icon hit (w x h around its centre) with a charged card.
  bool skillTouchBegan(tw::Vec2 p);
  /// Whether p (screen points) lies on a shown skill icon, charged or spent.
  bool onSkillIcon(tw::Vec2 p) const;
  void skillTouchMoved(tw::Vec2 p);
  void skillTouchEnded(tw::Vec2 p);
  /// The tile (counted from 0) under the screen point: PositionToTile of p minus the maze
  /// layer's position.
  TilePos tileUnder(tw::Vec2 p) const;
  /// The tile the marker shows for p, or none: over pnl_bottom, off the map, on a void cell or
  /// on a wall or furniture.
  std::optional<TilePos> markerTile(tw::Vec2 p) const;
  /// Whether p lies over pnl_bottom.
  bool overBottom(tw::Vec2 p) const;
  bool skillIconHit(std::size_t icon, tw::Vec2 p) const;
  /// The sound of the drop of each skill type ("" for none).
  static const char* dropSound(int skillType);

  /// Reach the map scene's story pages and tutorial pages; the tutorial code sets them.
  static inline std::function<void(MapScene*, const std::vector<std::string>&)> storyOpener;
  static inline std::function<void(MapScene*)> taskShower;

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
  /// The energy costs of the same cards, in the same order.
  std::map<int, std::vector<double>> activeSkillCost;
  /// The run's card bag, made once.
  std::shared_ptr<CardMainLayer> card_main_layer;
  /// During a drag: the icon's place (1..6), the card, the tile marker in the maze layer.
  int skillType = 0;
  std::shared_ptr<CardData> active_skill_card;
  std::shared_ptr<tw::Sprite> armature;
  /// The layer that carries the skill drag listener.
  std::shared_ptr<tw::Layer> touchLayer;
  /// The give-up dialog while it is open.
  std::weak_ptr<tw::Node> giveUpDialog;

 private:
  std::shared_ptr<tw::ui::ImageView> markWeatherNode_;
};
