// The manor screen: the six manor resources with their farmers, yields and storehouses in a
// pop-up, idle farmers moved onto and off each resource, the food balance, storehouse
// expansion ("manor.ResourceDepotUp") and farmer recruiting through FarmPopLayer
// ("manor.GetFarmer"). It works on the manor model's record in place; when it closes after a
// change of the farmer counts it sends them once ("manor.GetResource") and takes the stocks
// of the reply. Nothing in the running game opens it: a developer adds FarmLayer::create() to
// a scene (the debug menu will).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

namespace tw::ui {
class Text;
class Widget;
}  // namespace tw::ui
class FarmModel;
class PopLayoutEffect;

/// The recruit confirmation: the cost shown, "manor.GetFarmer" on `btn_recruit`; it closes
/// when the reply arrives, calling the callback with true first on success.
class FarmPopLayer : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "Alert_get_farmer.json";
  /// Called once the recruit is answered, with the reply (the counts it carries).
  using Callback = std::function<void(bool success, const nlohmann::json& reply)>;
  static std::shared_ptr<FarmPopLayer> create(const std::string& cost, Callback callback);

  void recruit();
  /// Removes the pop-up (its request, if out, still reaches the callback).
  void close();
  tw::ui::Widget* layoutRoot() const { return root_.get(); }
  PopLayoutEffect* popup() const { return popup_.get(); }
  bool waiting() const { return busy_; }

 private:
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<PopLayoutEffect> popup_;
  Callback callback_;
  bool busy_ = false;
};

class FarmLayer : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "manor_main_page.json";
  static constexpr const char* kRows[6] = {"panel_row_left1", "panel_row_right1", "panel_row_left2",
                                           "panel_row_right2", "panel_row_left3", "panel_row_right3"};
  static constexpr tw::Color3B kRed{204, 0, 0};
  static constexpr tw::Color3B kBrown{114, 49, 14};

  /// Builds the screen over the data root's manor model (GameData::getFarm).
  static std::shared_ptr<FarmLayer> create();
  /// The colour of a yield figure: red below 0, brown otherwise.
  static tw::Color3B yieldColour(double value);

  /// Every label from the record.
  void updateUI();
  void addFarmer(int k);
  void reduceFarmer(int k);
  /// Sends "manor.ResourceDepotUp" for resource k (one at a time per row).
  void expand(int k);
  /// Opens FarmPopLayer with the cost of the next recruit (RecruitFarmerConf row callTime + 1).
  void openRecruit();
  /// Clears the model's label and listener, sends the farmer counts when they changed, and
  /// removes the screen.
  void close();

  tw::ui::Widget* layoutRoot() const { return root_.get(); }
  tw::ui::Widget* row(int k) const;
  PopLayoutEffect* popup() const { return popup_.get(); }
  tw::ui::Text* progressLabel() const { return progress_; }

 private:
  void refreshRow(int k);
  void refreshYields();
  void refreshIdle();
  void onPoll(const nlohmann::json& reply);

  std::shared_ptr<FarmModel> model_;
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<PopLayoutEffect> popup_;
  std::array<tw::ui::Widget*, 6> rows_{};
  tw::ui::Text* idle_ = nullptr;
  tw::ui::Text* progress_ = nullptr;
  std::array<bool, 7> expanding_{};
  std::array<long long, 6> openedCounts_{};
  bool closed_ = false;
};
