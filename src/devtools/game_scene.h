// The debug menu of the development setting, its first scene. Before login it shows the
// title "Brightmoor" (a tap opens the title screen and its regular login road), a digit
// sample in the bitmap font "fonts/num_blue_30.fnt", the device line and, once
// "GetServerNames" has answered, the server entry "测试一服"; a tap on that entry runs the
// direct login: "GetServerConnectionInfo", "LoginAuth", then "Login" with type 2 and reset
// false, whose reply becomes PLAYER_DATA and builds the data root. After login the title layer
// is hidden and the menu's eleven entries are shown (tags 1 to 11, 40 points a row). When the
// title layer leaves the stage it stops the manor's and the shop's timers.
//
// The scene also offers the actions that no entry binds (GameScene::Spare) and the builders
// of its battle demo's sides.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

namespace tw::ui {
class Text;
class Widget;
}  // namespace tw::ui
class Team;
class Fighter;

class GameScene : public tw::Scene {
 public:
  using json = nlohmann::json;
  static constexpr const char* kServerName = "测试一服";
  static constexpr const char* kDigitFont = "fonts/num_blue_30.fnt";
  static constexpr float kRowHeight = 40;
  static constexpr int kMenuTag = 10000;

  /// One menu entry: its label, widget name and what a tap does.
  struct Entry {
    const char* label;
    const char* name;
    void (*open)(GameScene&);
  };
  /// The menu's entries in order (entry i has tag i).
  static const std::vector<Entry>& entries();

  static std::shared_ptr<GameScene> create();

  /// Sends "GetServerNames"; on the reply (development setting only) adds the server entry
  /// "btn_server" to `layer`.
  void loadServerList(tw::Node* layer);
  /// The direct login of the server entry (each tap runs it again).
  void directLogin();

  /// The left side of the battle demo: the owned heroes of classes 17, 18, 15 and 16 at
  /// positions 1 to 4 (`roles` becomes the heroes model's records).
  std::shared_ptr<Team> getLeftTeam();
  /// The right side: one level-1 monster per present row (positions 1 to 4).
  std::shared_ptr<Team> getRightTeam(const std::vector<json>& monsterRows);
  /// Each fighter's weapon skeleton from its main-hand weapon row (by `weaponType`).
  static void addWeaponSpineName(const std::vector<std::shared_ptr<Fighter>>& fighters);
  /// The battle demo's monster rows: those of the monster team `testBattleId` (entry k for
  /// its field "monster" k; null where that field is "" or its monster has no row).
  static std::vector<json> demoMonsterRows();

  // The menu's actions.
  void battleDemo();
  void mapRun();
  void openCardBag();

  /// The actions no entry binds. Those whose screens this game does not have print so.
  struct Spare {
    static void skillStudy(GameScene& s);
    static void armourShop(GameScene& s);
    static void taskList(GameScene& s);
    static void colosseumFormation(GameScene& s);
    static void catInformation(GameScene& s);
    static void weaponShop(GameScene& s);
    static void skeletonDemo(GameScene& s);
    static void skeletonDemo2(GameScene& s);
    static void animationChecker(GameScene& s);
    static void maze(GameScene& s);
    static void generatorSample(GameScene& s);
    static void heroListWithSides(GameScene& s);
    static void heroList(GameScene& s);
    static void titleScreen(GameScene& s);
    static void hub(GameScene& s);
    static void careerChoice(GameScene& s);
  };

  tw::Node* titleLayer() const { return titleLayer_; }
  tw::Node* menuLayer() const { return menuLayer_; }
  tw::Node* menu() const { return menu_; }
  tw::ui::Text* serverEntry() const { return serverEntry_; }
  /// Entry 2's requests are out (its taps are ignored meanwhile).
  bool mapRunBusy() const { return mapRunBusy_; }
  /// The team record of entry 7's card bag.
  std::shared_ptr<Team> cardBagTeam() const { return cardTeam_; }

  json roles = json::object();
  std::vector<json> mosterTeamData;

 private:
  GameScene() = default;
  void build();
  void sendLogin();
  void loggedIn();

  tw::Node* titleLayer_ = nullptr;
  tw::Node* menuLayer_ = nullptr;
  tw::Node* menu_ = nullptr;
  tw::ui::Text* serverEntry_ = nullptr;
  bool mapRunBusy_ = false;
  std::shared_ptr<Team> cardTeam_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
