// The pop-ups over the tech tree: learning or raising one tech ("tech.LevelUp") and resetting
// the whole tree for premium currency ("tech.Reset"); and what the tree's screens share (the
// loaded layout as the only child, looked up by name, and the press-and-release controls).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"
#include "platform/ui/layout_loader.h"

namespace tw::ui {
class Text;
}

class TechLayer : public tw::ui::Layout {
 public:
  static constexpr const char* kClickSound = "sound/ui/clickBotton1.wav";
  tw::ui::Widget* layoutRoot() const { return root_.get(); }
  /// The widget `name` under `parent` (the layout root when null); a missing one is reported.
  template <class T = tw::ui::Widget>
  T* widget(const std::string& name, tw::Node* parent = nullptr) const {
    return tw::ui::require<T>(parent ? parent : root_.get(), name);
  }

 protected:
  /// Loads `file` as the only child, hidden until shown.
  void loadTechLayout(const std::string& file);
  /// Runs fn when a press on `w` is released; the click sound plays when it begins.
  static void onRelease(tw::ui::Widget* w, std::function<void()> fn);
  /// Calls the close action (if any) and removes the layer.
  void closeWith(const std::function<void()>& close);

  std::shared_ptr<tw::ui::Widget> root_;
};

/// The learn and level-up pop-up of one tech, at the player's current level.
class TechnologyTreeLevelupLayer : public TechLayer {
 public:
  static constexpr const char* kLayout = "ui/technology_tree_levelup.json";
  static constexpr float kBlinkSeconds = 0.5f;
  static constexpr int kBlinks = 3;
  /// The category the tech belongs to, as the tree passes it.
  struct CategoryRecord {
    std::string icon, name;
    int colour[3] = {255, 255, 255};
    long long level = 0;  ///< the category level; raised by each accepted level-up
  };

  static std::shared_ptr<TechnologyTreeLevelupLayer> create(const std::string& techId, CategoryRecord category,
                                                            std::function<void()> close = {});
  /// The description for the current level.
  std::string formatDescription(const nlohmann::json& treeRow) const;
  /// Fills every part from the tech model.
  void updateUI();
  /// The confirm control: blinks the lock line while locked, else sends "tech.LevelUp".
  void confirm();
  void exit();

  const std::string& techId() const { return techId_; }
  long long categoryLevel() const { return category_.level; }
  /// L, T and C of the current fill.
  long long level() const;
  long long target() const;
  long long cost() const;
  bool locked() const;
  bool requestOut() const { return busy_; }

 private:
  void build();
  const nlohmann::json& row() const { return row_; }

  std::string techId_;
  CategoryRecord category_;
  std::function<void()> close_;
  nlohmann::json row_ = nlohmann::json::object();
  nlohmann::json costs_ = nlohmann::json::array();
  bool busy_ = false;
};

/// The reset pop-up: the price, the refund rate and the points given back.
class TechnologyTreeResetLayer : public TechLayer {
 public:
  static constexpr const char* kLayout = "ui/technology_tree_reset.json";

  static std::shared_ptr<TechnologyTreeResetLayer> create(std::function<void()> close = {});
  /// Points spent on every level held.
  double getTotalCostPoint() const;
  void updateUI();
  /// Sends "tech.Reset"; an accepted one takes the price, sets the points and clears the tree.
  void confirm();
  void exit();
  bool requestOut() const { return busy_; }

 private:
  void build();

  std::function<void()> close_;
  nlohmann::json tree_ = nlohmann::json::object();
  nlohmann::json costs_ = nlohmann::json::object();
  nlohmann::json price_ = nlohmann::json::object();
  bool busy_ = false;
};
