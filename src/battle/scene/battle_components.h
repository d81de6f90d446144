// The presentation components of the squad battle: a fighter's avatar (its skeleton in a
// container on the fighter layer, its hp layout for floating numbers, loop effects of buffs, a
// death image), its status panel (ui/battle_status.json: hp and pressure bars, buff list) and
// a team-skill button. They hold no rules: the director tells them what happened.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/base/types.h"
#include "platform/skeleton/skeleton_data.h"

namespace tw {
class Node;
class SkeletonAnimation;
namespace ui {
class Widget;
class LoadingBar;
class Button;
}  // namespace ui
}  // namespace tw

class AvatarController : public std::enable_shared_from_this<AvatarController> {
 public:
  using EventHandler = std::function<void(const tw::SkeletonEvent&)>;
  using CompleteHandler = std::function<void(const std::string& animation)>;

  /// The avatar of a skeleton, its container added to `fighterLayer` (when given).
  static std::shared_ptr<AvatarController> create(std::shared_ptr<tw::SkeletonAnimation> skeleton,
                                                  tw::Node* fighterLayer);
  ~AvatarController();

  tw::SkeletonAnimation* getAvatar() const { return avatar.get(); }
  /// The grid style of the body (the number of slots it covers leads).
  void setSize(int style) { gridStyle = style; }
  /// Takes the hp layout (added to the container's parent) and makes its hp event container.
  void initHpLayout(std::shared_ptr<tw::Node> layout);

  /// Plays (replacing) or queues an animation on track 0; nothing without a skeleton.
  void setSkeletonAnim(const std::string& name, bool loop);
  void addSkeletonAnim(const std::string& name, bool loop);
  /// The handler of the skeleton's animation events (one at a time; null drops it). Safe to
  /// replace from inside a handler.
  void registerCustomEventListener(EventHandler handler) { eventHandler_ = std::move(handler); }
  /// The handler of each play-through's end on track 0 (one at a time).
  void setCompleteHandler(CompleteHandler handler) { completeHandler_ = std::move(handler); }
  void clearHandlers() {
    eventHandler_ = nullptr;
    completeHandler_ = nullptr;
  }
  bool hasHandlers() const { return eventHandler_ || completeHandler_; }

  bool isDead() const { return allDead_ || deadCnt_ > 0 || broken_; }
  void setAllDead() { allDead_ = true; }
  void incrDeadCnt() { ++deadCnt_; }
  int deadCount() const { return deadCnt_; }
  /// A part of a body breaks: its skeleton shows grey; it counts as dead.
  void partBroken();
  bool isBroken() const { return broken_; }

  /// Loop effects by buff type: a looping effect skeleton "anim/battle/" + name (when such a
  /// file exists) in the container at `zOrder`; a one-off effect plays once and goes.
  void showBuffEffect(const std::string& name, bool loop, int zOrder, const std::string& side);
  void clearLoopEffect(const std::string& name);
  void clearAllLoopEffects();
  void hideAllLoopEffects();
  void showAllLoopEffects();
  size_t loopEffectCount() const { return loopEffects_.size(); }
  /// The skeleton leaves (hidden now, removed at the next step); the sprite takes its place,
  /// at the figure's data scale and, for a one-slot fighter, no larger than its slot.
  void addDeathSpirit(std::shared_ptr<tw::Node> sprite);
  /// A one-slot fighter's slot (its border card) around the container's origin.
  static constexpr float kSlotWidth = 150, kSlotHeight = 190;
  /// Hides the skeleton and removes it from its parent at the next step.
  void removeSkeleton();
  /// A one-slot fighter's figure fills its slot: scaled (keeping its facing) so its standing
  /// pose is kFigureFill of the slot's height and at most kFigureWidthFill of its width (room
  /// for the sway of being struck), its lowest part kFigureFootroom above the slot's bottom
  /// edge. Bodies over several slots keep their pose.
  void fitFigureToSlot();
  static constexpr float kFigureFill = 0.8f, kFigureWidthFill = 0.85f, kFigureFootroom = 10;
  /// True for a body that covers one slot (a grid style's leading digit).
  bool coversOneSlot() const { return gridStyle <= 1 || (gridStyle >= 10 && gridStyle < 20); }

  std::shared_ptr<tw::SkeletonAnimation> avatar;
  std::shared_ptr<tw::Node> container;
  /// The hp layout (a sibling of the container) and the node floating numbers go into.
  std::shared_ptr<tw::Node> hpLayout;
  tw::Node* hpEventContainer = nullptr;
  /// Where the critical mark goes (null: the container).
  tw::Node* criticalEventContainer = nullptr;
  std::shared_ptr<tw::Node> teamSkillHinter;
  std::shared_ptr<tw::Node> deathSprite;
  std::string role;
  bool isPart = false;
  std::weak_ptr<AvatarController> majorAc;
  int gridStyle = 1;
  /// The data scale the figure's skeleton was made at (the death image is drawn at it).
  float figureScale = 1;
  tw::Vec2 originPos;
  bool isDeading = false;

 private:
  void dispatchEvent(const tw::SkeletonEvent& e);
  void dispatchComplete(int track, const std::string& animation);
  EventHandler eventHandler_;
  CompleteHandler completeHandler_;
  std::map<std::string, std::shared_ptr<tw::Node>> loopEffects_;
  int deadCnt_ = 0;
  bool allDead_ = false;
  bool broken_ = false;
};

class FighterStatusController {
 public:
  static constexpr const char* kLayout = "ui/battle_status.json";
  /// A status panel: hp fraction (0..1), pressure and its maximum, the panel widget (null:
  /// ui/battle_status.json is loaded), part flag, the fighter's clazz (or 0), four-slot flag.
  static std::shared_ptr<FighterStatusController> create(double hpFraction, double ap, double apMax,
                                                         std::shared_ptr<tw::ui::Widget> panel, bool isPart,
                                                         const nlohmann::json& clazz, bool fourSlot);
  void setIndexPos(int slot);
  int indexPos() const { return indexPos_; }
  void showAll();
  void hideAll();
  bool shown() const { return shown_; }
  void hpLose(double fraction);
  void hpIncr(double fraction);
  /// Moves the energy gauge by a fraction of its full length.
  void changeEnergy(double fraction);
  /// Moves the pressure gauge by an amount of pressure.
  void apIncr(double delta);
  void buffAdd(const std::string& name, const nlohmann::json& value);
  void buffClear(const std::string& name);

  double hp() const { return hp_; }
  double energy() const { return energy_; }
  double ap() const { return ap_; }
  const std::map<std::string, nlohmann::json>& buffs() const { return buffs_; }
  /// What the panel shows for a buff type name: its row's `showText` (else `displayText`) in
  /// the buff type table; "" for a type without a row.
  static std::string shownBuffText(const std::string& typeName);

  std::shared_ptr<tw::ui::Widget> panel;
  bool isPart = false;
  bool dead = false;
  bool fourSlot = false;
  nlohmann::json clazz = 0;
  std::weak_ptr<FighterStatusController> majorSc;

 private:
  void refresh();
  double hp_ = 1, energy_ = 0, ap_ = 0, apMax_ = 100;
  int indexPos_ = 0;
  bool shown_ = true;
  std::map<std::string, nlohmann::json> buffs_;
};

class TeamSkillBtnController {
 public:
  TeamSkillBtnController(tw::ui::Button* button, nlohmann::json teamSkill) : btn(button), skill(std::move(teamSkill)) {}
  void select();
  void cancel();
  tw::ui::Button* btn;
  /// The team skill (its `targetGroup` names whom it aims at).
  nlohmann::json skill;
  bool selected = false;
};
