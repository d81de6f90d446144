// The hero screens around one owned hero: the detail page (`CartRoleLayer`), the passive skill
// choice (`CartPassiveSkillLayer`), the passive skill level-up and forget
// (`CartPassiveSkillLevelupLayer`) and the equipment change (`CartRoleChangeEquipLayer`, in the
// pop-up wrapper). The page only shows and opens the skill layers as its children; the layers
// send the requests and, once accepted, write the roster and have the page refill itself.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

namespace tw::ui {
class Button;
class ImageView;
class LoadingBar;
class ScrollView;
class GridList;
class Text;
class Widget;
}  // namespace tw::ui
class PopLayoutEffect;

/// Installs the detail page as the factory other screens open it through (laterScreens()).
void installHeroPages();

class CartRoleLayer : public tw::ui::Layout {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "ui/role_detail_page.json";
  static constexpr const char* kNotOwned = "尚未拥有该猎人";
  /// The page of an owned hero (number or text); null and a toast for a hero not in the roster.
  static std::shared_ptr<CartRoleLayer> create(const json& heroId);
  void initUI();
  /// Fills every widget from the hero's live record and shows the page.
  void updateUI();
  void exit();

  json roleId;
  tw::ui::Widget* root = nullptr;
  tw::ui::Text* Label_level = nullptr;
  tw::ui::LoadingBar* ProgressBar_exp = nullptr;
  tw::ui::Text* Label_progress = nullptr;
  tw::ui::Text* Label_name = nullptr;
  tw::ui::ImageView* Image_portrait = nullptr;
  struct EquipSlot {
    tw::ui::Widget* panel = nullptr;
    tw::ui::ImageView* background = nullptr;
    tw::ui::Widget* icon = nullptr;
    const char* field = "";
  };
  EquipSlot equips[3];
  tw::ui::ImageView* activeIcon = nullptr;
  tw::ui::ImageView* passiveIcon = nullptr;
  tw::ui::ImageView* passiveBackground = nullptr;
  tw::ui::Text* values[8] = {};
  tw::ui::Button* Button_back = nullptr;

 private:
  json heroRows_, expRows_, activeRows_, passiveRows_;
};

class CartPassiveSkillLayer : public tw::ui::Layout {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "ui/role_change_skill.json";
  static std::shared_ptr<CartPassiveSkillLayer> create(const json& heroId);
  void initUI();
  void updateUI();
  /// Whether some hero of the roster has that passive skill (ids compared as text).
  static bool isSkillStudy(const json& skillId);
  static std::string formatDescription(const json& record);
  void exit();
  /// Chooses the cell of that skill id as a release on it does.
  void choose(const std::string& skillId);
  void learn();

  json roleId;
  std::string chosenId;
  bool requestOut = false;
  tw::ui::Widget* root = nullptr;
  tw::ui::Widget* Panel_skill_detail = nullptr;
  tw::ui::ImageView* detailIcon = nullptr;
  tw::ui::Text* detailName = nullptr;
  tw::ui::Text* detailText = nullptr;
  tw::ui::Button* Button_learn = nullptr;
  tw::ui::Button* Button_close = nullptr;
  tw::ui::ScrollView* ScrollView_items = nullptr;
  float scrollHeight = 0;

 private:
  json rows_;
  std::shared_ptr<tw::ui::Widget> cellModel_;
  tw::ui::Widget* chosenMask_ = nullptr;
  float x0_ = 0, top_ = 0, dx_ = 0, dy_ = 0, edge_ = 0;
};

class CartPassiveSkillLevelupLayer : public tw::ui::Layout {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "ui/role_levelup_skill.json";
  static constexpr tw::Color3B kShortColor{250, 90, 74};
  static std::shared_ptr<CartPassiveSkillLevelupLayer> create(const json& heroId);
  void initUI();
  void updateUI();
  static std::string formatDescription(const json& record);
  void exit();
  void levelUp();
  /// Opens the confirmation; its confirm sends the forget.
  void askForget();
  void forget();
  /// The confirmation's text for a total experience.
  static std::string forgetText(const json& totleEx);

  json roleId;
  json skill;
  long long topLevel = 1;
  bool requestOut = false;
  tw::ui::Widget* root = nullptr;
  tw::ui::ImageView* icon = nullptr;
  tw::ui::Text* name = nullptr;
  tw::ui::Text* currentLevel = nullptr;
  tw::ui::Text* currentText = nullptr;
  tw::ui::Widget* nextPanel = nullptr;
  tw::ui::Text* nextLevel = nullptr;
  tw::ui::Text* nextText = nullptr;
  tw::ui::Widget* maxTip = nullptr;
  tw::ui::Widget* needPanel = nullptr;
  tw::ui::Text* needCurrent = nullptr;
  tw::ui::Text* needTotal = nullptr;
  tw::ui::Button* Button_upgrade = nullptr;
  tw::ui::Button* Button_forget = nullptr;
  tw::ui::Button* Button_close = nullptr;

 private:
  json expRows_;
  tw::Color4B layoutColour_{255, 255, 255, 255};
};

class CartRoleChangeEquipLayer : public tw::ui::Layout {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "ui/role_change_equipment.json";
  static constexpr const char* kEquip = "装备";
  static constexpr const char* kRemove = "卸下";
  /// `type`: 1 weapon, 2 off-hand, 3 cloth, 4 toy.
  static std::shared_ptr<CartRoleChangeEquipLayer> create(const json& heroId, int type, std::function<void()> close);
  void initUI();
  void initScollView();
  void updateData();
  void selectWeapon(const std::string& key, const json& record);
  void updateWeaponInfo(const std::string& key, const json& record);
  void changeBtnStatus(const std::string& key);
  /// What a release of the equip button does.
  void changeEquipment();
  void close();
  /// The slot field of the layer's kind ("weapon", "offHand", "cloth", "toy").
  const char* slotField() const;

  json roleId;
  int type = 1;
  std::function<void()> closeAction;
  std::string wornKey;
  json wornRecord = json::object();
  bool hasSlot = true;
  json list = json::object();
  std::string chosenKey;
  json chosenMap = json::object();
  bool requestOut = false;

  tw::ui::Widget* root = nullptr;
  std::shared_ptr<PopLayoutEffect> popup;
  std::shared_ptr<tw::ui::GridList> grid;
  tw::ui::Button* but_wanneng = nullptr;
  tw::ui::Text* lbl_equipment = nullptr;
  tw::ui::Button* btn_close = nullptr;
  tw::ui::ImageView* img_eq = nullptr;
  tw::ui::ImageView* img_eq_bg = nullptr;
  tw::ui::Text* eq_location = nullptr;
  tw::ui::Text* eq_des = nullptr;
  tw::ui::Text* suitNames[4] = {};
  tw::ui::Text* suitBonuses[3] = {};
  tw::ui::Widget* attrRows[7] = {};

 private:
  std::shared_ptr<tw::ui::Widget> cellModel_;
};
