// The arena's record screen: the player's attack and defence records in two tabs. From a row
// the player watches the fight again (replay), strikes back at an attacker who beat the
// defence (revenge), or collects the coin reward of a defence that held. Its back button
// returns to a new arena scene.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

class Team;
namespace tw::ui {
class ImageView;
class ListView;
class Text;
class Widget;
}  // namespace tw::ui

class FightRecordScene : public tw::Scene {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "ui/fight_record_scene_1.json";
  static constexpr const char* kMusic = "music/map_milin_battle_loop.mp3";
  static constexpr const char* kBackground = "ui/pvp/pvp_bg.png";
  static constexpr long long kDefenceReward = 1000;
  static constexpr const char* kNoTeam = "请先设置进攻阵容";

  static std::shared_ptr<FightRecordScene> create();

  /// Shows the attack tab (true) or the defence tab and asks for its list again.
  void showTab(bool attack);
  void replay(bool attackTab, std::size_t index);
  void revenge(std::size_t index);
  void getReward(std::size_t index);

  tw::ui::Widget* widget(const std::string& name) const;
  tw::ui::ListView* list() const { return list_; }
  /// The row of the list view at a position (0-based), or null.
  tw::ui::Widget* row(std::size_t index) const;

  json atkList = json::array(), defList = json::array();
  bool isAttack = true;
  json chooseRecord;
  json seed, enemy;
  std::shared_ptr<Team> leftTeam, rightTeam;
  bool revengeOut() const { return revengeOut_; }

 private:
  void build();
  void fill();
  void fillRow(tw::ui::Widget* row, const json& record, bool attackTab, std::size_t index);
  void showTip();

  std::shared_ptr<tw::ui::Widget> root_;
  tw::ui::ListView* list_ = nullptr;
  tw::ui::Widget* template_ = nullptr;
  bool revengeOut_ = false;
  bool rewardOut_ = false;
  // Which tab's reply is awaited: a reply of a request sent before the last tab tap is dropped.
  unsigned listRequest_ = 0;
};
