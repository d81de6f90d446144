// The leader page: owned heroes and the debris of the others, owned passive skills and their
// debris, and the backpack, each a grid laid out from three marker panels; 20 pieces of a
// debris are synthesised into the hero or skill. It is placed inside a container node and
// opens the hero detail page on that container's parent.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

namespace tw::ui {
class Widget;
class ImageView;
class ScrollView;
class Text;
}  // namespace tw::ui

class LeaderLayer : public tw::ui::Layout {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "ui/main_scene_role.json";
  enum Tab { ROLES = 1, SKILLS = 2, DEPOT = 3 };
  enum Kind { kOwned = 1, kDebris = 2 };

  static std::shared_ptr<LeaderLayer> create();

  void updateUI();
  void selectOneTab(int tab);
  static std::optional<std::string> getDebrisID(const json& id, const json& debrisRows);
  bool isSkillStudy(const json& skillId) const;
  void exit();

  /// Grid entries as last built: id text -> {kind, data, count}.
  json roleEntries = json::object();
  json skillEntries = json::object();

  struct Grid {
    tw::ui::Widget* tab = nullptr;
    tw::ui::Widget* panel = nullptr;
    tw::ui::ScrollView* scroll = nullptr;
    int columns = 4;
    float columnStep = 0, rowStep = 0, topGap = 0, margin = 0;
    tw::Vec2 origin;
  };
  Grid grids[3];
  tw::ui::Text* Label_capacity = nullptr;
  tw::ui::Widget* layoutRoot = nullptr;

 private:
  void snapshot();
  void initUI();
  void readGeometry(Grid& g, tw::ui::Widget* templ);
  /// Empties the grid, grows its content for `count` cells; returns the first cell's place.
  tw::Vec2 prepareGrid(Grid& g, std::size_t count);
  void place(Grid& g, tw::Vec2 first, std::size_t k, tw::ui::Widget* cell);
  void buildRoles();
  void buildSkills();
  void buildDepot();
  void fillDebrisCell(tw::ui::Widget* cell, const json& row, long long pieces, bool hero);
  void synthesise(bool hero, const std::string& debrisId);

  // Snapshot: rows kept, player tables by reference.
  json roleDebrisRows_, passiveDebrisRows_, passiveSkillRows_, clazzIcons_;
  std::shared_ptr<json> data_;
  std::shared_ptr<tw::ui::Widget> roleModel_, roleDebrisModel_, skillModel_, skillDebrisModel_, depotModel_;
};
