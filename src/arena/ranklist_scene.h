// The rank lists: `RanklistScene`, a scene with a choice of three lists (arena ranks, boss-hunt
// totals, highest combat points) that shows the chosen list's header and rows; and
// `RankListLayer`, one list of a kind laid over the running screen (1 the arena list, 2 the
// boss-hunt list, 3 the hot-spring trial list; the last two have no rows yet), which the
// arena's rank button and the task hall's lists open.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

namespace tw::ui {
class ListView;
class Widget;
}  // namespace tw::ui

namespace arena {

/// The list panel of the layout "ui/ranking_layer_1.json" and what fills it; shared by the
/// scene and the layer.
class RankListPanel {
 public:
  using json = nlohmann::json;
  static constexpr int heroType = 1, fcType = 2;
  /// The list kinds the panel shows.
  enum class View { Arena = 1, Hunt = 2, Trial = 3, CombatPoint = 4 };

  explicit RankListPanel(tw::ui::Widget* root) : root_(root) {}
  /// Shows the list panel for the view, empties its rows and sends the view's request
  /// (none for the hunt and trial views). `alive` guards the reply.
  void open(View view, std::weak_ptr<tw::Node> alive);
  /// Fills the arena header and rows from a "GetArenaRank" reply.
  void showArena(const json& reply);
  /// Fills the combat-point header and rows from a "GetCombatPointRank" reply.
  void showCombatPoint(const json& reply);
  /// Empties the list view and adds one row per entry (kind heroType or fcType).
  void fillRows(const json& entries, int kind);
  bool requestOut() const { return out_; }
  View view() const { return view_; }
  tw::ui::ListView* list() const;

 private:
  tw::ui::Widget* root_;
  View view_ = View::Arena;
  bool out_ = false;
  unsigned token_ = 0;
  std::string changeText_;  // the change label's own text from the layout
  bool changeTextKept_ = false;
};

}  // namespace arena

class RanklistScene : public tw::Scene {
 public:
  static constexpr const char* kLayout = "ui/ranking_layer_1.json";
  static std::shared_ptr<RanklistScene> create(const nlohmann::json& unused = nullptr);

  tw::ui::Widget* widget(const std::string& name) const;
  arena::RankListPanel& panel() { return *panel_; }
  /// Whether the choice panel is shown.
  bool onChoice() const;

 private:
  void build();
  std::shared_ptr<tw::ui::Widget> root_;
  std::unique_ptr<arena::RankListPanel> panel_;
};

class RankListLayer : public tw::Layer {
 public:
  static std::shared_ptr<RankListLayer> create(int kind);
  int kind() const { return kind_; }
  tw::ui::Widget* widget(const std::string& name) const;
  arena::RankListPanel& panel() { return *panel_; }

 private:
  void build();
  int kind_ = 1;
  std::shared_ptr<tw::ui::Widget> root_;
  std::unique_ptr<arena::RankListPanel> panel_;
};

/// Installs `RankListLayer` as the rank-list screen other parts of the game open.
void installRankLists();
