// The two widgets the formation screen is built from: a role's head in the strip (picture,
// level, on-team and dead marks, hp and ap bars, optional name) and the card of one slot
// (the role's head, its four skill steps with lock and passive marks, the edit button).
// Both hold the record they show (shared), not a copy.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

namespace tw::ui {
class Button;
class ImageView;
class LoadingBar;
class Text;
class Widget;
}  // namespace tw::ui

using RoleRecord = std::shared_ptr<nlohmann::json>;

class FormationHeadItem : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "ui/formation_head.json";
  static std::shared_ptr<FormationHeadItem> create();
  void setRoleData(RoleRecord role, bool showBars = false, bool showName = false);
  void changeUp(bool on);
  RoleRecord getData() const { return role_; }
  /// Grey head picture of a role id 1..8, nullopt for any other.
  static std::optional<std::string> getCurRoleGrayHeadById(long long id);
  void setTouchCallback(std::function<void(long long)> cb) { touchCallback_ = std::move(cb); }

  std::string roleId;  ///< the key of the shown record
  tw::ui::ImageView* headImage = nullptr;
  tw::ui::ImageView* shangzhenImage = nullptr;
  tw::ui::ImageView* zhenwangImage = nullptr;
  tw::ui::LoadingBar* hpProgress = nullptr;
  tw::ui::LoadingBar* apProgress = nullptr;
  tw::ui::Widget* hpBg = nullptr;
  tw::ui::Widget* apBg = nullptr;
  tw::ui::Text* lbLv = nullptr;
  tw::ui::Text* nameText = nullptr;
  bool isDead() const { return dead_; }

 private:
  void drawUp();
  RoleRecord role_;
  bool bars_ = false, dead_ = false;
  std::function<void(long long)> touchCallback_;
};

/// One skill step of a card (also the sequence card of the editor): frame piece, number,
/// icon, name, lock and passive marks.
struct SkillStepView {
  tw::ui::Widget* root = nullptr;
  tw::ui::ImageView* frame = nullptr;
  tw::ui::ImageView* count = nullptr;
  tw::ui::ImageView* icon = nullptr;
  tw::ui::Text* name = nullptr;
  tw::ui::ImageView* nameBg = nullptr;
  tw::ui::ImageView* lock = nullptr;
  tw::ui::ImageView* passive = nullptr;
  /// Loads the step layout into `panel` for step n.
  void build(tw::ui::Widget* panel, int n);
  /// Empty step: icon reset and hidden, name, name background, lock and passive hidden.
  void showEmpty();
  /// A skill row: icon, name, passive mark by class, lock when `lockShown`.
  void showSkill(const nlohmann::json& row, bool lockShown);
};

class FormationRoleItem : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "ui/formation_head_item.json";
  using EditCallback = std::function<void(RoleRecord)>;
  static std::shared_ptr<FormationRoleItem> create(int index, EditCallback onEdit);
  void setRoleId(RoleRecord role, int mode);
  RoleRecord getRoleData() const { return roleData; }
  tw::Vec2 getRoleAniLayerPosition() const;
  bool isHeadContainsPoint(tw::Vec2 world) const;

  std::string roleId = "0";
  int sceneType = 0;
  int index = 0;
  RoleRecord roleData;
  tw::ui::ImageView* headBg = nullptr;
  tw::ui::ImageView* head = nullptr;
  tw::ui::Button* editButton = nullptr;
  SkillStepView steps[4];

 private:
  tw::Rect headBox() const;
  EditCallback onEdit_;
};
