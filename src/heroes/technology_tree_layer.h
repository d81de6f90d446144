// The tech tree screen: the knowledge points, the reset button with its price, and the ice,
// fire and electric categories with their levels and techs (13 places each, five rows). A tech
// opens its learn pop-up; the reset button opens the reset pop-up.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "heroes/technology_tree_popups.h"
#include "heroes/technology_tree_rules.h"

class TechnologyTreeLayer : public TechLayer {
 public:
  static constexpr const char* kLayout = "ui/technology_tree.json";
  static constexpr tw::Color3B kLightGrey{190, 190, 190};
  static constexpr tw::Color3B kWhite{255, 255, 255};
  static constexpr tw::Color3B kGreen{0, 255, 0};

  static std::shared_ptr<TechnologyTreeLayer> create(std::function<void()> close = {});
  /// The category's level from the tech model.
  static long long getCategoryLevel(const techtree::Category& category);
  /// Fills the whole screen.
  void updateUI();
  /// Fills one category (its level and its places).
  void updateCategory(const techtree::Category& category);
  /// Opens the learn pop-up of a tech over the screen.
  void openTech(const techtree::Category& category, const std::string& techId);
  void openReset();
  void exit();

  /// The panel of a category ("ice", ...) and of one of its places ("0101", ...).
  tw::ui::Widget* categoryPanel(const std::string& key) const;
  tw::ui::Widget* place(const std::string& key, const std::string& suffix) const;

 private:
  void build();

  std::function<void()> close_;
  nlohmann::json tree_ = nlohmann::json::object();
  nlohmann::json price_ = nlohmann::json::object();
};

/// Makes the world map's tech tree button (and any other opener) open this screen.
void installTechnologyTree();
