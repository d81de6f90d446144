// The hero list: the owned heroes side by side in a horizontal list (picture, level, class
// name and nickname); a released hero opens its detail page over the list, Back returns to the
// hub. Guide steps 8, 15 and 22 lay a mask over the first hero. The debug form lists heroes
// "1", "3" and "7" of a roster given at creation and has a skip button that starts a squad
// battle of the player's heroes against the right team given.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/team.h"
#include "platform/scene/scene.h"
#include "ui/guide_model.h"

namespace tw::ui {
class Button;
class ListView;
class Widget;
}  // namespace tw::ui

class RoleListScene : public tw::Scene {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "ui/role_list_1.json";
  static constexpr const char* kSkipImage = "ui/anim_opening/opening_skip.png";
  static constexpr float kDesignWidth = 1334;

  /// The plain form (no arguments) or the debug form (`debug` true, its roster, its teams).
  static std::shared_ptr<RoleListScene> create(bool debug = false, json roster = nullptr, TeamPtr leftTeam = nullptr,
                                               TeamPtr rightTeam = nullptr);
  void createBgLayer();
  void initCallback();
  void initList();
  void updateRoleItem(tw::ui::Widget* cell, const json& role);
  void setUnlockedRoleItem(tw::ui::Widget* cell, const json& heroId);
  /// The right scroll hint after building: shown when the cells are wider than the design.
  void setBlackVisible();
  /// The debug battle's left team from the player's roster (fighters made from copies).
  TeamPtr getLeftTeam() const;
  /// Builds the left team, gives its fighters their weapon skeletons and starts the battle.
  void startDebugBattle();
  void showTask_8();
  void showTask_15();
  void showTask_22();
  /// Moves the edge widgets for a screen `w` points wider than the design.
  void applyWideScreen(float w);
  /// Reads the stored quick-start flag "advance" (device storage unless replaced, for tests).
  static void setAdvanceReader(std::function<bool()> reader);
  static bool storedAdvance();
  /// The hero id listed at an index.
  std::string idAt(std::size_t index) const { return index < ids.size() ? ids[index] : ""; }

  bool isDebug = false;
  json roster;
  TeamPtr leftTeam, rightTeam;
  std::vector<std::string> ids;
  GuideHooks hooks;
  std::shared_ptr<tw::ui::Widget> bgLayer;
  tw::ui::Widget* layout = nullptr;
  tw::ui::Button* btnBack = nullptr;
  tw::ui::ListView* list = nullptr;
  tw::ui::Widget* leftHint = nullptr;
  tw::ui::Widget* rightHint = nullptr;
  tw::ui::Widget* paper = nullptr;
  std::shared_ptr<tw::ui::Button> skipButton;
  float cellWidth = 0;

 private:
  std::shared_ptr<tw::ui::Widget> cellModel_;
  bool leaving_ = false;
};
