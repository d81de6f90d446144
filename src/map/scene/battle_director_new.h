// The presenter of fights on the map: it plays the blows a bump fight has recorded on the two
// sides' skeletons, floats the damage, heal and immunity texts, keeps the hit-point labels in
// line, and places the skeletal effect of a map skill on a cell. It decides nothing: every
// number it shows was computed before.
//
// What it draws on comes through a view (the running map scene's by default), so that a fight
// whose scene has gone changes nothing: every step and text asks the view first.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/battle_context.h"
#include "map/model/battle_new.h"
#include "map/model/map_cell.h"
#include "map/model/map_world.h"

namespace tw {
class Node;
class SkeletonAnimation;
}  // namespace tw

/// What the presenter draws on and reads. Every member may be empty.
struct BattleDirectorView {
  /// The scene is still there and running; false: the presenter changes nothing more.
  std::function<bool()> alive;
  /// The squad's hit-point label ("hp/hpMax"): a Label, BitmapLabel or ui::Text.
  std::function<tw::Node*()> squadHpLabel;
  /// The hit-point label on the badge of the monster node on the cell (counted from 1).
  std::function<tw::Node*(GridPos)> monsterHpLabel;
  std::function<MapPointPtr()> currentBattlePoint;
  std::function<const std::vector<MapMonsterInfo>*()> monsters;
  /// Sets the scene's isPlaySkillAnimation.
  std::function<void(bool)> setPlaySkillAnimation;
  /// Plays a sound effect (default: the kit's playSound).
  std::function<void(const std::string&)> playSound;
};

/// The view of the running map scene, taken now (the scene is held weakly).
BattleDirectorView mapSceneView();

class BattleDirectorNEW : public BattlePresenter, public std::enable_shared_from_this<BattleDirectorNEW> {
 public:
  using json = nlohmann::json;
  using Callback = std::function<void()>;

  /// A presenter of the fight's steps (consumed from the front while playing), or of none.
  static std::shared_ptr<BattleDirectorNEW> create(std::vector<BattleStep> steps = {},
                                                   BattleDirectorView view = mapSceneView());

  /// The skeleton that shows a side's team (the squad's or the monster's "ren").
  void setRole(const TeamPtr& team, const std::shared_ptr<tw::SkeletonAnimation>& skeleton);

  /// Plays the steps in order, then runs the callback. A step whose attacker or defender has no
  /// skeleton ends the playing with the callback. A strike that reaches its end without a "hit"
  /// event lands then; a struck animation that ends without an "end" event goes on then. After
  /// the last step the handlers are dropped, and, once the callback has run, BATTLE_DIRECTOR is
  /// cleared when it is this presenter. When the view's scene has gone nothing more happens.
  void playBattleAnimation(Callback callback);
  /// The strike effect at a node (the side plays no part).
  void showHitEffect(const std::string& side, tw::Node* node, float scaleX);
  /// The skeletal effect of a map skill on a cell (counted from 0) over the cell's tile node;
  /// the effect node, or null when the type shows nothing.
  std::shared_ptr<tw::Node> playSkillAnim(const json& skillData, tw::Node* tileNode, TilePos cell, int skillType,
                                          bool loop);
  /// The floating text of an amount at a node, then the matching hit-point label, then the
  /// callback. No amount: the callback at once. `point` none or "none": the current battle point.
  void playText(const std::string& side, tw::Node* node, std::optional<double> amount, MapPointPtr point,
                const json& skillType, Callback callback);

  /// Its scene is still there and its callback has not run.
  bool isShowing() const { return !finished_ && alive(); }
  /// The steps not yet played.
  const std::vector<BattleStep>& steps() const { return battle_animation_data; }

  // The map fights report no fighter events.
  void newApEvent(const std::string&, int, double) override {}
  void newBuffEvent(const std::string&, int, const std::string&, std::optional<double>, bool, int) override {}
  void newClearBuffEvent(const std::string&, int, const std::string&) override {}
  void newTextEvent(int, const std::string&, const std::string&, const std::string&) override {}
  std::shared_ptr<HpEvent> newHpEvent(HpEvent event) override { return std::make_shared<HpEvent>(std::move(event)); }
  void newHitEvent(Fighter&, const std::string&) override {}
  void setHitTargets(const std::vector<Fighter*>&) override {}
  void newExtraEventGroup() override {}

  /// The text, font and label change of an amount (the floating text's table).
  struct TextLook {
    std::string font;
    std::string text;
    double change = 0;
  };
  static TextLook lookOf(double amount, const json& skillType);
  /// An amount written as a plain number (whole numbers without a decimal point).
  static std::string numberText(double v);
  /// The effect files of a skill type (empty: nothing shown).
  static std::pair<std::string, std::string> effectFilesOf(int skillType, const json& skillData);

  std::vector<BattleStep> battle_animation_data;

 private:
  BattleDirectorNEW(std::vector<BattleStep> steps, BattleDirectorView view);
  struct StepRun;
  void playNext(Callback callback);
  void finishPlaying(const Callback& callback);
  bool alive() const { return !view_.alive || view_.alive(); }
  std::shared_ptr<tw::SkeletonAnimation> roleOf(const TeamPtr& team) const;
  void updateLabel(const std::string& side, double change, const MapPointPtr& point);
  void sound(const std::string& file) const;

  BattleDirectorView view_;
  std::map<const Team*, std::weak_ptr<tw::SkeletonAnimation>> roles_;
  /// Skeletons that carry this presenter's handlers.
  std::vector<std::weak_ptr<tw::SkeletonAnimation>> handled_;
  bool finished_ = false;
};

/// Shows a bump fight: keeps the presenter as BATTLE_DIRECTOR (and alive) while it plays, and
/// clears it after the callback.
void showBattle(const std::shared_ptr<BattleDirectorNEW>& director, BattleDirectorNEW::Callback callback);
/// The presenter being shown by showBattle, or null.
std::shared_ptr<BattleDirectorNEW> shownBattleDirector();
