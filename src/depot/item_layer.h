// The depot's item panel (the player's items of one kind as a grid of cells, one selected,
// its detail beside the grid), the depot scene (the panel on the material tab, the coin
// counter and the way back to the hub) and the bag button (the panel as a pop-up fixed to the
// tab of its scene). A tap on a cell leaves with the player model the way back to the item,
// which the task result page follows after a task started from the item's sources.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/scene.h"
#include "platform/ui/layout.h"

class DepotDetail;
class MaterialItemLayer;
class PopLayoutEffect;
namespace tw::ui {
class GridList;
class ImageView;
class Widget;
}  // namespace tw::ui

class ItemLayer : public tw::ui::Layout {
 public:
  using json = nlohmann::json;
  using CallBack = std::function<void()>;
  static constexpr int TAB_MATERIAL = 1, TAB_PROP = 2, TAB_WEAPON = 3, TAB_ARMOR = 4, TAB_VALUABLE = 5;
  static constexpr int SCENE_WEAPON = 1, SCENE_ARMOR = 2, SCENE_PROP = 3, SCENE_MAIN = 4;
  static constexpr int kLeastCells = 20;
  static constexpr const char* kLayout = "depot_tabpnl_layer.json";
  static constexpr const char* kSelectedTab = "ui/depot/depot_btn1.png";
  static constexpr const char* kOtherTab = "ui/depot/depot_btn2.png";
  static constexpr const char* kLattice = "depot/depot_empty_lattice.png";

  static std::shared_ptr<ItemLayer> create(int tabType, CallBack callBack = {});
  static std::shared_ptr<ItemLayer> createMain(int tabType, CallBack callBack = {});
  static std::shared_ptr<ItemLayer> createWeapon(CallBack callBack = {});
  static std::shared_ptr<ItemLayer> createArmor(CallBack callBack = {});
  static std::shared_ptr<ItemLayer> createProp(CallBack callBack = {});

  /// Number of grid cells for n records: n rounded up to a multiple of 4, at least 20.
  static std::size_t cellCount(std::size_t records);
  /// The records of a tab, in grid order (fresh copies each call); null for no tab.
  static json tabList(int tab);

  void showDepotSelectedTab(int tabId);
  void showLayout(const std::string& tabImageName);
  void initUIByData(int tab);
  void layerManager();
  void setTab(int tab);
  void showMaterialDetail(const json& item);
  void showPropDetail(const json& item);
  void showWeaponDetail(const json& item);
  void showArmorDetail(const json& item);
  void showValuableDetail(const json& item);
  void showAmuletsDetail(const json& item);
  void saveCurSceneData(const json& item) { saveReturn(item); }
  /// Saves the depot's return point on the item: after a task started from the depot, the
  /// depot opens again on the item's tab with the item's detail and its current count.
  static void saveReturn(const json& item);
  static int getItemTypeById(const json& id);
  /// Closes the open detail panel.
  void closeDetail();
  void close();

  int tab() const { return tab_; }
  int sceneKind() const { return sceneKind_; }
  long long selectedId() const { return selectedId_; }
  MaterialItemLayer* selectedCell() const { return selected_; }
  DepotDetail* detail() const { return detail_.get(); }
  tw::ui::GridList* grid() const { return grid_.get(); }
  const std::vector<std::shared_ptr<MaterialItemLayer>>& cells() const { return cells_; }
  /// The cell of a record id ("" keys by text).
  MaterialItemLayer* cellOf(const json& id) const;
  tw::ui::Widget* content() const { return root_.get(); }
  tw::ui::ImageView* tabImage(int tabId) const;

 private:
  static std::shared_ptr<ItemLayer> make(int sceneKind, int tab, CallBack cb, bool fixed);
  void build();
  void dispatch(const json& item);
  void onCellTap(MaterialItemLayer* cell);
  void onChanged(const json& itemId);
  void onAction(const json& item);
  void onSold();
  void onWornWeapon(long long heroId);
  void onWornArmor(long long heroId);
  void newGrid();
  void placeDetail(std::shared_ptr<DepotDetail> d, int tag, bool inDetailArea);

  int tab_ = TAB_MATERIAL, sceneKind_ = SCENE_WEAPON, lastTab_ = 0;
  long long selectedId_ = -1;
  CallBack callBack_;
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<PopLayoutEffect> popup_;
  std::shared_ptr<tw::ui::GridList> grid_;
  std::shared_ptr<DepotDetail> detail_;
  std::vector<std::shared_ptr<MaterialItemLayer>> cells_, pool_;
  std::map<std::string, MaterialItemLayer*> byId_, wornWeapons_, wornArmor_;
  MaterialItemLayer* selected_ = nullptr;
  tw::ui::Widget* detailArea_ = nullptr;
  tw::ui::Widget* listArea_ = nullptr;
  bool closed_ = false;
};

class DepotScene : public tw::Scene {
 public:
  static constexpr const char* kLayout = "depot_scene.json";
  static std::shared_ptr<DepotScene> create();
  /// Selects a tab image of the item panel: a tab id, or a record whose `shineId` is one.
  void showDepotSelectedTab(const nlohmann::json& tab);
  void showLayout(const std::string& tabImageName);
  ItemLayer* itemLayer() const;
  tw::ui::Widget* content() const { return root_.get(); }

 private:
  void build();
  std::shared_ptr<tw::ui::Widget> root_;
};

class BagWidget : public tw::ui::Layout {
 public:
  static constexpr int SCENE_WEAPON = 1, SCENE_ARMOR = 2, SCENE_PROP = 3, SCENE_MAIN = 4, SCENE_TALENT = 5;
  static constexpr const char* kLayout = "ui/depot_bag_widget.json";
  static constexpr const char* kClosed = "ui/main/main_btn_depot.png";
  static constexpr const char* kOpen = "ui/main/main_btn_depot_open.png";
  static std::shared_ptr<BagWidget> create(int sceneKind, std::function<void()> callBack = {});
  void goToBag(const std::string& imagePath, std::function<void()> done);
  void setBagState(bool open);
  bool isOpen() const { return open_; }
  ItemLayer* panel() const { return panel_.lock().get(); }
  tw::ui::Widget* button() const { return button_; }
  /// The picture the button shows.
  const std::string& picture() const { return picture_; }

 private:
  void onRelease();
  int sceneKind_ = SCENE_MAIN;
  bool open_ = false;
  std::function<void()> callBack_;
  std::weak_ptr<ItemLayer> panel_;
  std::shared_ptr<tw::ui::Widget> root_;
  tw::ui::Widget* button_ = nullptr;
  std::string picture_;
};
