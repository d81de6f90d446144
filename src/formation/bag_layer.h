// The battle backpack: the potion the squad carries into a mode's fights, chosen from the
// prop depot's potions in a grid under the category button ("NOUSE"), or, in "USE" mode, the
// carried potion handed to the caller. Closing in "NOUSE" mode sends the carried list for
// the mode and stores it once the server accepts it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

namespace tw::ui {
class Button;
class GridList;
class ImageView;
class PageView;
class Widget;
}  // namespace tw::ui
class MaterialItemLayer;

class BagLayer : public tw::Layer {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "bag_layer_1.json";
  using CloseAction = std::function<void(const json& carried)>;
  using UseAction = std::function<void(const json& potion)>;

  static std::shared_ptr<BagLayer> create(int bagType, CloseAction onClose = {}, const std::string& status = "NOUSE",
                                          const json& preset = nullptr, UseAction onUse = {});

  /// Toggles the depot grid of category i (1-based).
  void toggleGrid(int i);
  /// Picks potion k (0-based) of the open grid.
  void pickFromGrid(std::size_t k);
  /// The remove button of category i.
  void removeCarried(int i);
  /// `btn_bag`'s release.
  void onCloseButton();
  /// A release on the background.
  void onBackground();
  /// The carried list as it would be sent.
  json carriedIds() const;
  bool isGridShown() const;
  bool isClosing() const { return closing_; }

  int bagType = 1;
  std::string status = "NOUSE";
  json preset;
  json depotList = json::object();
  std::vector<json> depotOfCategory;   ///< per category, array of potion records
  std::vector<json> carried;           ///< per category, record or null
  std::vector<MaterialItemLayer*> carriedCells;
  std::vector<tw::ui::Widget*> categoryButtons;
  std::vector<MaterialItemLayer*> gridCells;
  int openCategory = 0;
  int glowing = -1;
  float firstGridBgHeight = 0;

  tw::ui::Widget* root = nullptr;
  tw::ui::Widget* action = nullptr;
  tw::ui::Widget* itemPanel = nullptr;
  tw::ui::ImageView* itemBg = nullptr;
  tw::ui::Widget* nameBg = nullptr;
  tw::ui::Widget* nameImg = nullptr;
  tw::ui::Widget* page1 = nullptr;
  tw::ui::PageView* pager = nullptr;
  tw::ui::Button* btnBag = nullptr;
  tw::ui::Button* btnLeft = nullptr;
  tw::ui::Button* btnRight = nullptr;
  tw::ui::GridList* grid = nullptr;

 private:
  void build();
  void showCarried(std::size_t c, long long count);
  void clearFrames();
  void close();
  void commit();
  CloseAction onClose_;
  UseAction onUse_;
  bool closing_ = false;
  bool pending_ = false;  ///< a change is out
  int currentPage_ = 0;
};
