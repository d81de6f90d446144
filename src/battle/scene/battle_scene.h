// The screen of one squad battle. `create` makes the shown director and the battle, registers
// them as BATTLE_DIRECTOR and BATTLE (each cleared again when this scene goes, but only while
// it is still this scene's: a scene replacing another has already set its own), draws both
// teams on the field of four slots a side and plays the opening, whose end starts the battle.
// During the battle it offers the director the displays it animates (BattleSceneOps): the
// turn-order bar with its heads and fast-mode switch, the skill-name panel, the super-skill
// mask and flag, the camera, the round announcement and counter, the combo mask, and the
// action list. The scene decides no rule and draws no random number.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "battle/model/battle.h"
#include "battle/scene/battle_director.h"
#include "battle/scene/battle_scene_ops.h"
#include "map/model/team.h"
#include "platform/scene/node.h"

namespace tw {
class Sprite;
class ColorLayer;
class Label;
class BitmapLabel;
class SkeletonAnimation;
class Armature;
namespace ui {
class Widget;
class Button;
class ImageView;
}  // namespace ui
}  // namespace tw
class BattleReportLayer;

class BattleScene : public tw::Scene, public BattleSceneOps {
 public:
  using json = nlohmann::json;
  static constexpr const char* kDefaultMusic = "music/map_xiliu_battle_loop.mp3";
  static constexpr const char* kOpeningSkeleton = "anim/battle/battle_start";
  /// The attendants' skeletons.
  static constexpr const char* kAttendantFolder = "anim/minion/";

  /// Builds the scene of a battle of the two teams (music "" = the default, background "" =
  /// the last background of any battle scene); does not put it on the stage.
  static std::shared_ptr<BattleScene> create(TeamPtr left, TeamPtr right, const std::string& music = "",
                                             const std::string& background = "", json rightTeamUp = nullptr);
  /// Makes the director `create` uses (tests hand in one that also writes the battle record);
  /// empty: a plain BattleDirector.
  using DirectorFactory = std::function<std::shared_ptr<BattleDirector>()>;
  static void setDirectorFactory(DirectorFactory factory);

  BattleScene();
  ~BattleScene() override;

  /// What an avatar of a fighter is made from on a side: data and atlas files, data scale
  /// (1 for a boss, else 0.7), the weapon skin's atlas (none for ""), whether it is turned.
  struct AvatarFiles {
    std::string data, atlas;
    float scale = 0.7f;
    std::optional<std::string> skinAtlas;
    bool turned = false;
  };
  static AvatarFiles avatarFiles(const Fighter& f, const std::string& side);
  void loadTeam(const TeamPtr& team, const std::string& side);
  void loadTeamSkills();
  void loadReportLayer();
  /// Gives the avatar a team-skill target marker for a slot (disabled and transparent until
  /// the director shows it).
  void addTeamSkillHinter(const std::shared_ptr<AvatarController>& avatar, int slot);

  // ---- Displays ----
  void showProgress() override;
  /// The living fighters' heads move on one place (the one about to act fades out and slides
  /// in at the end of the bar) in 0.5 s; dead fighters' heads are not moved, and a head whose
  /// fighter has left the order fades out. The round counter follows the count.
  void advanceProgress(const std::vector<FighterPtr>& actSequence) override;
  /// A fighter's head on the turn-order bar: its side, its slot and "_head".
  static std::string headName(const Fighter& f);
  void showCurSkill(const std::string& skillName, const std::string& iconPath) override;
  void showSuperMask(float duration) override;
  void hideSuperMask(float duration) override;
  void showSuperRoleFlag(float duration, const json& roleId, const std::string& skillName) override;
  void hideSuperRoleFlag(float duration, Callback done) override;
  void moveCamera(float duration, tw::Vec2 point, float scale, Callback done) override;
  void resetCamera(float duration, Callback done) override;
  void showRound(int round, Callback done) override;
  /// "turns_ran_out": a line above every result layer, below the bar, saying that the rounds
  /// ran out.
  void showTurnsRanOut() override;
  static std::string turnsRanOutText();
  BattleReportLayer* reportList() override { return reportLayer.get(); }
  /// The proposal panel's hero heads: nothing opens the panel, so these only mark the place.
  void showRoleHead() override { roleHeadShown = true; }
  void hideRoleHead() override { roleHeadShown = false; }
  void runRoleHeadAnim(int place) override { roleHeadPlace = place; }
  bool roleHeadShown = false;
  int roleHeadPlace = 0;
  /// The round text as the round font writes it ("()" and the digits of the table).
  static std::string roundText(int round);
  void loadRoundCounter();
  /// The counter's round: min(30, 1 + (actCnt - 1) / n0), n0 the fighters at creation.
  static int counterRound(int actCnt, int fightersAtStart);
  void updateRoundCounter(int actCnt);
  void showComboMask();
  void hideComboMask();
  /// The fast-mode switch (what a release of "btn_accelerate" does).
  void toggleAccelerate();
  bool isFastMode() const override { return isAccelerate; }

  // ---- BattleSceneOps ----
  tw::Node* sceneNode() override { return this; }
  tw::Node* uiLayer() override { return uiLayer_.get(); }
  tw::Node* fighterLayer() override { return fighterLayer_.get(); }
  tw::Node* progressLayer() override;
  tw::Node* currentSkillName() override { return currentSkillName_.get(); }
  tw::Node* currentSkillNameBackground() override;

  void onEnterTransitionDidFinish() override;
  void onExit() override;

  // ---- Fields ----
  tw::Size visibleSize{1334, 750};
  std::shared_ptr<BattleDirector> director;
  std::shared_ptr<Battle> battle;
  std::shared_ptr<tw::Layer> fighterLayer_, uiLayer_, roundLayer;
  std::shared_ptr<tw::Node> fieldLayer;
  std::shared_ptr<tw::ColorLayer> comboMaskLayer, superMaskLayer;
  std::shared_ptr<tw::Armature> comboFrameAnimation;  ///< null when the armature is not registered
  std::shared_ptr<tw::BitmapLabel> roundText_;
  std::shared_ptr<tw::Node> currentSkillName_;
  std::shared_ptr<tw::Sprite> currentSkillNameBackground_, currentSkillNameIconBackground;
  std::shared_ptr<tw::Sprite> skillIcon;
  std::shared_ptr<tw::Label> skillText;
  std::shared_ptr<tw::ui::Widget> progressLayer_;
  tw::ui::Button* accelerate = nullptr;
  tw::Node* accelerateMark = nullptr;
  bool isAccelerate = false;
  std::shared_ptr<tw::Node> superRoleFlagLayer;
  std::shared_ptr<tw::Label> superRoleFlagName;
  std::shared_ptr<tw::Sprite> superRoleFlagHead;
  std::shared_ptr<tw::SkeletonAnimation> opening;
  std::shared_ptr<BattleReportLayer> reportLayer;
  std::shared_ptr<tw::ui::Widget> minionPanel;
  std::shared_ptr<tw::Node> roundCounter;
  tw::Node* roundCounterText = nullptr;
  std::string music, background;
  /// The fighters whose avatars this scene has made (a team used again gets them anew).
  std::set<const Fighter*> alreadyInBattleScene;
  /// Fighters in the action order at creation (the round counter's n0).
  int fightersAtStart = 0;
  /// Times the opening's end started the battle.
  int battleStarts = 0;

 private:
  void construct(const std::string& backgroundPath);
  void playOpening();
  void startBattle();
  void releaseGlobals();
  tw::Node* addAvatar(const std::string& side, int slot, const Fighter& f);
};
