// What the shown battle director needs of the battle scene: its layers and the displays it
// animates (skill name, super mask and flag, camera), and whether the scene's fast mode is on.
// The battle scene implements it; tests drive the director with a small recording scene.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/types.h"

namespace tw {
class Node;
}
class BattleReportLayer;
class Fighter;

class BattleSceneOps {
 public:
  using Callback = std::function<void()>;
  virtual ~BattleSceneOps() = default;

  /// The scene node itself (effects and death effects go into it).
  virtual tw::Node* sceneNode() = 0;
  /// The UI layer (combo marks, border cards "bordercard_" + side + slot).
  virtual tw::Node* uiLayer() = 0;
  /// The fighter layer (avatars, status panels; its child "fieldLayer" holds the position
  /// backgrounds "posbg_" + side + slot); the camera moves it.
  virtual tw::Node* fighterLayer() = 0;
  /// The layer of the turn-order bar (its child "btl_sts_img_hp" holds the heads).
  virtual tw::Node* progressLayer() = 0;

  /// Puts the fighters' heads on the turn-order bar (the battle scene; default: no bar).
  virtual void showProgress() {}
  /// The turn-order bar's advance for the sequence as it stands, head first (default: none).
  virtual void advanceProgress(const std::vector<std::shared_ptr<Fighter>>& actSequence) { (void)actSequence; }
  /// The round announcement (default: none, the callback runs at once).
  virtual void showRound(int round, Callback done) {
    (void)round;
    if (done) done();
  }
  /// The action list (default: none).
  virtual BattleReportLayer* reportList() { return nullptr; }
  /// The battle reached its turn cap and is lost: says so above the result.
  virtual void showTurnsRanOut() {}
  /// The hero heads of the proposal panel (default: none).
  virtual void showRoleHead() {}
  virtual void hideRoleHead() {}
  virtual void runRoleHeadAnim(int place) { (void)place; }
  /// False: the scene has no skill-name display, and a skill-name record stops the playing.
  virtual bool hasShowCurSkill() const { return true; }
  virtual void showCurSkill(const std::string& skillName, const std::string& iconPath) = 0;
  /// The skill-name panel and its background image (either may be null).
  virtual tw::Node* currentSkillName() = 0;
  virtual tw::Node* currentSkillNameBackground() = 0;

  virtual void showSuperMask(float duration) = 0;
  virtual void hideSuperMask(float duration) = 0;
  virtual void showSuperRoleFlag(float duration, const nlohmann::json& roleId, const std::string& skillName) = 0;
  virtual void hideSuperRoleFlag(float duration, Callback done) = 0;
  /// Moves the camera to a point of the fighter layer at a scale; `done` when it arrives.
  virtual void moveCamera(float duration, tw::Vec2 point, float scale, Callback done) = 0;
  virtual void resetCamera(float duration, Callback done) = 0;

  /// The scene's fast mode (the battle plays ten times as fast while it is on).
  virtual bool isFastMode() const = 0;
};
