// The skill sequence editor of one hero of the formation: the hero's sequence card with its
// four steps in the panel of the hero's slot, the strip of the hero's usable skills below,
// taps and drags between strip and steps, a 1 s press for a skill's tip, and the done
// button's commit for the formation's mode.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "formation/formation_items.h"
#include "formation/formation_rules.h"
#include "platform/scene/node.h"
#include "platform/ui/layout.h"

namespace tw {
class EventListenerTouchOneByOne;
}
namespace tw::ui {
class Button;
class GridList;
class ImageView;
class Text;
}  // namespace tw::ui
class PopLayoutEffect;

class FormationSkillItemLayer : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "ui/formation_skill_item.json";
  static std::shared_ptr<FormationSkillItemLayer> create();
  void setData(const nlohmann::json& skill);
  void changeUp(bool raised);
  const nlohmann::json& getData() const { return data_; }
  bool isBigSkill() const;
  bool isRaised() const { return data_.value("isUp", false); }
  std::string skillId() const;

  tw::ui::ImageView* icon = nullptr;
  tw::ui::ImageView* upMark = nullptr;
  tw::ui::ImageView* passive = nullptr;
  tw::ui::ImageView* frame = nullptr;
  tw::ui::Text* name = nullptr;
  tw::ui::Text* lv = nullptr;

 private:
  nlohmann::json data_ = nlohmann::json::object();
};

class FormationSkillHeadItem : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "ui/formation_head_item_2.json";
  static std::shared_ptr<FormationSkillHeadItem> create(std::function<void()> done);
  void setRoleData(RoleRecord record, const formation::SkillSequence& seq);
  void setRoleSkill(const formation::SkillSequence& seq);
  /// Step 1..4 whose background holds the screen point, -1 when none.
  int getCurTouchSkillItem(tw::Vec2 world) const;
  /// Id text of the skill in that step, "-1" when none.
  std::string getCurTouchSkillId(tw::Vec2 world) const;
  void hideSkillIcon(const std::string& id);

  SkillStepView steps[4];
  std::string stepIds[4];
  tw::ui::ImageView* head = nullptr;
  tw::ui::Button* doneButton = nullptr;

 private:
  RoleRecord shown_;
  std::function<void()> done_;
};

class FormationSkillSetLayer : public tw::Layer {
 public:
  static constexpr int DRAG_MODE_NONE = 0;
  static constexpr int DRAG_MODE_SKILL_DOWN = 2;
  static constexpr int DRAG_MODE_SKILL_UP = 3;
  static constexpr const char* kLayout = "ui/formation_scene_skill_match.json";
  static constexpr const char* kStripLayout = "ui/formation_skill_layer.json";
  using CloseAction = std::function<void(RoleRecord)>;

  static std::shared_ptr<FormationSkillSetLayer> create(RoleRecord record, int slot, int mode, CloseAction onClose);

  /// The done button's commit.
  void commit();
  /// Whether the intro's touch guard is still up.
  bool isIntroRunning() const { return introGuard_ != nullptr; }

  RoleRecord record;
  int slot = 1;
  int mode = formation::TYPE_PVE;
  std::unique_ptr<formation::SkillSequence> seq;
  int dragMode = DRAG_MODE_NONE;
  std::string dragSkill;
  int dragFromStep = -1;
  bool is4thSkill = false;
  bool isMoved = false;
  bool isPop = false;
  bool tipPending = false;
  tw::Vec2 pressPoint;

  FormationSkillHeadItem* card = nullptr;
  tw::ui::GridList* strip = nullptr;
  tw::ui::Widget* stripLayer = nullptr;
  tw::Node* dragLayer = nullptr;
  tw::ui::ImageView* dragImage = nullptr;
  std::vector<FormationSkillItemLayer*> cells;

 private:
  void build();
  void redraw();
  void onStripEvent(int e, long index);
  void cancelTip();
  void finish();
  std::shared_ptr<tw::ui::Widget> introGuard_;
  std::shared_ptr<tw::EventListenerTouchOneByOne> listener_;
  CloseAction onClose_;
  PopLayoutEffect* popup_ = nullptr;
  bool done_ = false;
};
