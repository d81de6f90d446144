// The arena: the player's rank and attack power, three offered opponents as cards, the attack
// team facing the chosen opponent's stored team, the day's fight marks and the cooldown between
// fights. Its fight button starts the fight with the server's seed; when the time image is
// shown it opens the cooldown or fight-count purchase instead.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

class Team;
namespace tw::ui {
class Button;
class ImageView;
class Text;
class Widget;
}  // namespace tw::ui

class PvpScene : public tw::Scene {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "ui/pvp_scene_1.json";
  static constexpr const char* kMusic = "music/arena_loop.mp3";
  static constexpr const char* kBattleMusic = "music/map_milin_battle_loop.mp3";
  static constexpr const char* kBossMusic = "music/battle_boss_loop.mp3";
  static constexpr const char* kBackground = "ui/pvp/pvp_bg.png";
  static constexpr const char* kRefreshFailed = "由于网络原因刷新失败，请重新刷新！";
  static constexpr float kRise = 15.f;

  static std::shared_ptr<PvpScene> create();
  ~PvpScene() override;

  void updatePlayers();
  void updateFightTimes();
  void updateCurFightTime();
  void setBtnFightLight();
  void setBtnFightGray();
  void setBtnFightUnVisible();
  void useAllTimes();
  void updateCurFc();
  void chooseFighter(int k);
  void refresh();
  void onFight();
  void initVsTwoTeamsData();
  /// Both teams from the attack formation and the chosen brief; the battle with the seed.
  void createToFightScene();
  /// The countdown's one-second tick (shared by every arena scene through the data root).
  static void countdownTick();

  tw::ui::Widget* widget(const std::string& name) const;
  tw::ui::Widget* card(int k) const { return cards_[k - 1]; }

  json threePlayersData;
  std::optional<int> curChooseFighter;
  json chooseFighterData;
  json fightSeed;
  std::shared_ptr<Team> leftTeam, rightTeam;
  json curArenaAtkPosition, curArenaDefPosition;
  bool leftIsEmpty = true, rightIsEmpty = true, isFiveMinAgo = true;

 private:
  void build();
  void fillCard(int k, const json& entry);
  void setLeftTeamHeadFile();
  void setRightTeamHeadFile();
  void clearPanels(int from, int to);
  void showButtonForTeams();
  void blink(tw::Node* n, bool on);
  static PvpScene* running();

  std::shared_ptr<tw::ui::Widget> root_;
  tw::ui::Widget* cards_[3] = {nullptr, nullptr, nullptr};
  tw::ui::Button* fightButton_ = nullptr;
  tw::ui::ImageView *fightImage_ = nullptr, *timeImage_ = nullptr, *attendant1_ = nullptr, *attendant2_ = nullptr;
  tw::ui::Widget* fightIcon_ = nullptr;
  tw::ui::Text* timeLabel_ = nullptr;
  bool enemiesOut_ = false, fightOut_ = false;
};
