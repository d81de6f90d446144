// The roguelike demo's board: sixteen hexagonal cells in seven columns over RLData's board,
// the squad's marker, steps to neighbouring cells, the enemy preview, the formation before each
// fight, the count of moves before the boss, and the boss itself once the count has run out.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"
#include "platform/ui/layout.h"

namespace tw {
class SkeletonAnimation;
}
namespace tw::ui {
class ImageView;
class Text;
class Widget;
}  // namespace tw::ui

class RLMapLayer : public tw::Layer {
 public:
  using json = nlohmann::json;
  static std::shared_ptr<RLMapLayer> create();
  using tw::Layer::update;  // the per-frame update stays as it is
  void update();
  void move(int column, int cell, std::function<void()> then);
  void battle(const json& enemy);
  /// A tap released on the "bg" of a cell.
  void onCell(int column, int cell);
  /// The boss has reached the squad: the fight against its team.
  void bossFight();
  static tw::Vec2 cellPosition(int column, int cell);

  struct CellView {
    tw::ui::ImageView* bg = nullptr;
    tw::ui::ImageView* highlight = nullptr;
    tw::ui::ImageView* eventIcon = nullptr;
  };
  std::map<std::pair<int, int>, CellView> cells;
  tw::ui::ImageView* marker = nullptr;
  tw::ui::Text* countdown = nullptr;
  tw::SkeletonAnimation* boss = nullptr;
  bool busy = false;  ///< a move is under way: cell taps wait for it

 private:
  void build();
  void afterMove(std::function<void()> next);
};

class RLMapScene : public tw::Scene {
 public:
  static std::shared_ptr<RLMapScene> create();
  RLMapLayer* layer = nullptr;
  tw::ui::Text* rolesText = nullptr;
  tw::ui::Text* backText = nullptr;
};

/// The enemy preview: the heads of a team with their chosen skills, and "干" to go on.
class RLEnermyInfoLayer : public tw::ui::Layout {
 public:
  using json = nlohmann::json;
  static std::shared_ptr<RLEnermyInfoLayer> create(const json& roster, const json& pads, std::function<void()> callback);
  tw::ui::Text* goText = nullptr;
  tw::ui::Widget* panel = nullptr;

 private:
  std::function<void()> callback_;
};

/// An empty full-screen pop-up; closing it runs its callback when one is set.
class RLTipLayer : public tw::ui::Layout {
 public:
  static std::shared_ptr<RLTipLayer> create();
  std::function<void()> callback;
};
