// The shown director of the squad battle. While the battle model computes an action it files
// what the model reports (hits, their groups of sub-events, skill ends, before-proposal records,
// triggers) by side, hit and stage; afterwards it plays them on the avatars: skeleton
// animations and their events, one-shot timers, floating numbers, effects and deaths, and it
// hands the turn back to the model exactly once per step (doAction, nextFight, finish).
// Slots: the avatars' resting points, swaps, the closing up after deaths, the hinters.
//
// It never decides a rule: the only model calls are the battle's public operations, and the
// presentation changes no fighter. The model never includes this header.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/model/battle_director_iface.h"
#include "battle/scene/battle_components.h"
#include "battle/scene/battle_events.h"
#include "battle/scene/battle_proposals.h"
#include "battle/scene/battle_scene_ops.h"
#include "platform/base/types.h"
#include "platform/skeleton/skeleton_data.h"

namespace tw {
class Node;
class SkeletonAnimation;
namespace ui {
class Widget;
}
}  // namespace tw

/// True when the battle runs without a screen: buff removals and triggers record nothing.
extern bool AI_MODE;

/// The slot tables: points of the design size by side and slot (index 0 unused).
struct BattleSlotTables {
  std::array<tw::Vec2, 7> leftArea, rightArea, leftStatus, rightStatus;
  std::array<tw::Vec2, 10> leftMoveSlot, rightMoveSlot;
  /// Two-slot bodies by their first slot: 1 to 3 on the left, 1 to 5 on the right.
  std::array<tw::Vec2, 6> leftBigArea2, rightBigArea2;
  /// Three-slot bodies by their first slot (1 and 2): the middle slot's point.
  std::array<tw::Vec2, 3> leftBigArea3, rightBigArea3;
  tw::Vec2 leftCenter, rightCenter;
  static const BattleSlotTables& get();
};

/// A slot list lowered by n (every entry less n).
std::vector<int> bodyPosSubbOne(std::vector<int> slots, int n);

class BattleDirector : public BattleDirectorIface, public std::enable_shared_from_this<BattleDirector> {
 public:
  using json = nlohmann::json;
  using AvatarPtr = std::shared_ptr<AvatarController>;
  using StatusPtr = std::shared_ptr<FighterStatusController>;
  using SoundPlayer = std::function<void(const std::string&)>;

  static std::shared_ptr<BattleDirector> create();
  BattleDirector();
  ~BattleDirector() override;
  BattleDirector(const BattleDirector&) = delete;
  BattleDirector& operator=(const BattleDirector&) = delete;

  /// The scene (held weakly): with none, nothing is drawn.
  void setScene(const std::shared_ptr<BattleSceneOps>& scene) { curScene = scene; }
  std::weak_ptr<BattleSceneOps> curScene;
  /// Plays a battle sound (default: the kit's playSound).
  SoundPlayer playSound;

  // ---- State ----
  std::map<int, StatusPtr> leftStatusCtrls, rightStatusCtrls;
  std::map<int, AvatarPtr> leftAvatarCtrls, rightAvatarCtrls;
  btl::EventList leftRoundHitEvents, rightRoundHitEvents;
  btl::EventList beforeProposeEvents;
  std::vector<std::shared_ptr<btl::TriggerEvent>> triggerEvents;
  /// Pressure increments by slot of the automatic release.
  std::map<int, double> apEvents;
  std::string curStage = "提案前";
  std::string curActiveSide = "left/right";
  int buffAnimCnt = 0;
  void incrBuffAnimCnt() { ++buffAnimCnt; }
  void decrBuffAnimCnt() { --buffAnimCnt; }
  /// The proposals the battle has handed over, by place ({proposal, disabled}).
  std::map<int, json> propursals;

  // ---- Recording (the model's calls) ----
  void setCurActiveSide(const std::string& side) override { curActiveSide = side; }
  void setCurStage(const std::string& stageText) override { curStage = stageText; }
  void recordHitEvent(Fighter& fighter, const std::string& animation, std::optional<int> slot) override;
  void newSuperHitEvent(Fighter& fighter, const std::string& animation, const std::string& skillName) override;
  void recordHitTargets(const std::vector<Fighter*>& targets, std::optional<int> targetIndex) override;
  void showSkillName(const std::string& skillName, const std::string& side, int slot,
                     const std::string& iconPath) override;
  void newExtraEventGroup() override;
  std::shared_ptr<HpEvent> newHpEvent(HpEvent event) override;
  /// Files a record made elsewhere (a director that also writes the record shares it); what
  /// newHpEvent hands back.
  std::shared_ptr<HpEvent> fileHpEvent(std::shared_ptr<HpEvent> data);
  void newApEvent(const std::string& side, int position, double change) override;
  void newBuffEvent(const std::string& side, int position, const std::string& buffTypeName,
                    std::optional<double> amount, bool loop, int zOrder) override;
  void newClearBuffEvent(const std::string& side, int position, const std::string& buffTypeName) override;
  void newTextEvent(int position, const std::string& side, const std::string& text, const std::string& font) override;
  void newEnergyEvent(const std::string& side, int position, double diff);
  void newComboEvent(const std::string& side, int position, int comboLv);
  /// A trigger record on triggerEvents (none in AI mode).
  std::shared_ptr<btl::TriggerEvent> newTriggerEvent(int slot, const std::string& skillName);

  btl::EventList& hitList() { return curActiveSide == "right" ? rightRoundHitEvents : leftRoundHitEvents; }
  /// The last record of the active side's hit list, or null.
  btl::Event* getLastHitEvent();
  btl::EventList* getCurExtraEventGroup();
  btl::EventList* getCurSkillEndEvent();
  bool existingHitEvent() { return !hitList().empty(); }
  std::optional<bool> isNextHitCombo();
  std::optional<bool> isNextEventSameActor(const btl::Event& event);

  // ---- Registries ----
  void setStatusCtrl(const std::string& side, int slot, StatusPtr status);
  StatusPtr getStatusCtrl(const btl::Event& event) const { return getStatusCtrlByPos(event.actorSide, event.actorIndex); }
  StatusPtr getStatusCtrlByPos(const std::string& side, int slot) const;
  StatusPtr getLeftStatusCtrl(int slot) const { return getStatusCtrlByPos("left", slot); }
  StatusPtr getRightStatusCtrl(int slot) const { return getStatusCtrlByPos("right", slot); }
  AvatarPtr getAvatarCtrl(const std::string& side, int slot) const;
  tw::SkeletonAnimation* getActor(const btl::Event& event) const;
  std::optional<tw::Vec2> getActorOriginPosition(const btl::Event& event) const;

  // ---- Playback (the model's calls) ----
  void executeHitEvent() override { playNextRecord(); }
  void executeBuffEventsBeforePropose() override;
  void excutePropose() override;
  void passTurn() override;
  void showProgress() override {
    if (auto s = scene()) s->showProgress();
  }
  void advanceProgress(const std::vector<FighterPtr>& actSequence) override {
    if (auto s = scene()) s->advanceProgress(actSequence);
  }
  void swapPosition(const std::string& side, int fromSlot, int toSlot) override;
  void setPropursal(int place, const json& proposal, bool disabled) override;

  // ---- Playback (the director's own) ----
  void executeBeforeProposeEvents();
  void processAutoReleaseTriggers();
  /// Plays a list of sub-events for a hit (null: the turn start or a trigger).
  void executeSubEvents(const std::shared_ptr<btl::HitEvent>& hit, const btl::EventList& records);
  void executeHpEvent(const btl::HpEvent& event, double spacing);
  void executeDeathHpEvent(const AvatarPtr& avatar, const btl::HpEvent& event);
  /// A one-off effect skeleton of the battle folder at a point of the scene; a missing file
  /// (or a name that is not a plain name) shows nothing. The effect node, or null.
  tw::Node* showHitEffect(const std::string& name, tw::Vec2 point, bool flip);

  // ---- Player proposals and team skills (battle_director_team_skills.cpp) ----
  /// What the go button hands on (nothing in the battle flow opens the proposal panel).
  static constexpr int APNotEnough = -100;
  void showAllStatusPanels();
  void hideAllStatusBar();
  void beforeExecuteProposals() { hideAllStatusBar(); }
  json getPropursal(int place) const;
  void setPropursalCtrl(int place, std::shared_ptr<PropursalCtrl> ctrl) { propursalCtrls[place] = std::move(ctrl); }
  std::shared_ptr<PropursalCtrl> getPropursalCtrl(int place) const;
  void showPropursals(int heroPlace);
  bool checkIsSelect(const json& id) const;
  /// True when the proposal costs more than the crystals left (each selected one counts one).
  bool checkIsEnoughAp(const json& proposal) const;
  void selectPropursal(const json& unused, const json& id);
  void cancelPropursal(const json& unused, const json& id);
  void resetSelectedPropursals() { selectedPropursals.clear(); }
  void hidePropursals();
  void decrPropursalCnt();
  void setCrystalCtrl(std::shared_ptr<CrystalCtrl> ctrl) { crystalCtrl = std::move(ctrl); }
  std::shared_ptr<CrystalCtrl> getCrystal() const { return crystalCtrl; }
  void initCrystal(int n);
  void addCrystalIncrOneByOne() { ++crystalIncr; }
  void showCrystal();
  void setApIncr(int slot, double delta) { apEvents[slot] = delta; }
  void apAutoIncrPerRound();
  /// The go button (its child "btl_btn_go" is the button proper).
  void setGoBtn(std::shared_ptr<tw::ui::Widget> widget);
  std::shared_ptr<tw::ui::Widget> getGoBtn() const { return goBtn; }
  void showGoBtn();
  void hideGoBtn();
  /// The go button's press: hands the selection on once until the button is shown again.
  void letsGo();
  void pauseGoButton();
  void resumeGoButton();
  void hideChoosePropursals();
  void showRoleHead();
  void hideRoleHead();
  void addPropursSequence(const std::string& roleName, const json& skill);
  void deletePropursItemToSequence(const std::string& roleName, const std::string& skillName);
  void resetSelectPropursSequence();
  bool checkIsPressed(const std::string& skillName) const;
  json getSkill(const std::string& roleName) const;
  std::optional<std::string> getRoleName(int slot) const;
  int getRoleIndex(const std::string& name) const;
  void showBattleReport();
  /// The energy bar of the team-skill panel.
  void setTeamSkillBar(tw::Node* bar) { teamSkillBar = bar; }
  /// 0 or less fills the bar, 1 half fills it, anything else empties it (in 0.1 s).
  void setTeamSkillBarPercent(int n);
  void addTeamSkillBtnCtrl(std::shared_ptr<TeamSkillBtnController> ctrl) { teamSkillBtnCtrls.push_back(std::move(ctrl)); }
  /// The scene's team-skill button n (1 up) was released.
  void selectTeamSkill(int n);
  void showTeamSkillHinters(const std::string& targetGroup);
  void disableTeamSkillBtns();
  void enableTeamSkillBtns();
  void hideTeamSkillHinters();
  void setRound(int n);
  void showRound(int round, std::function<void()> done);
  void report_nextRound(const std::vector<FighterPtr>& fighters, int round);
  void report_nextAct();

  std::map<int, std::shared_ptr<PropursalCtrl>> propursalCtrls;
  int propursalCnt = 0;
  json selectedPropursals = json::array();
  struct PropursEntry {
    std::string roleName;
    json skillName;
  };
  std::vector<PropursEntry> selectPropursSequence;
  std::shared_ptr<CrystalCtrl> crystalCtrl;
  int crystalIncr = 0;
  std::shared_ptr<tw::ui::Widget> goBtn;
  std::optional<bool> goPressed;
  std::shared_ptr<tw::SkeletonAnimation> goBtnTimeAnim;
  bool isGoBtnTimeAmimPause = false;
  tw::Node* teamSkillBar = nullptr;
  std::vector<std::shared_ptr<TeamSkillBtnController>> teamSkillBtnCtrls;
  tw::Node* roundCounter = nullptr;
  std::shared_ptr<tw::Node> chooseLayer;
  /// Times the selection was handed to the battle (for tests).
  int selectionHandOvers = 0;

  // ---- Time scale ----
  /// TIMESCALE × fast-mode factor (10 while the scene's fast mode is on) × slow-motion factor.
  void setSlowMotion(double factor);
  double slowMotion() const { return slowFactor_; }
  void applyTimeScale();

  // ---- Slots and moves ----
  void addAvatarController(const std::string& side, int slot, const AvatarPtr& avatar, int gridStyle,
                           bool firstCell = false);
  TeamPtr sortFighters(const std::string& side, const TeamPtr& team);
  void fighterSortedMoveAction(tw::Node* node, tw::Vec2 point, bool slow);
  void setMonsterPartsPosition(const std::string& side, const Fighter& fighter, const json& unused,
                               const std::vector<AvatarPtr>& components, int index, int slot);
  struct ChangeFighter {
    FighterPtr fighter;
    std::string side;
    std::shared_ptr<tw::Node> ctrl;
    bool isChangeLocation = false;
    int place1 = 0;
    int lastPos = 0;
  };
  /// Shared by every director; nothing adds to it but callers of the closing up.
  static std::vector<ChangeFighter> isChangeFighter;
  /// The side's swap-and-sort of a marked entry (the default hands the team back unchanged).
  std::function<TeamPtr(const TeamPtr&, const ChangeFighter&)> swapAndSort;
  static void deleteRepeatChangeFighter();
  void updateChangeFighterLastPos(const Team& team);
  static std::vector<FighterPtr> repeatTargets(const std::vector<FighterPtr>& fighters);
  std::vector<int> checkHinterHasFighter(std::vector<int> slots) const;
  static double checkIsOutOfScreen(double shift, const tw::Node& layer);
  void highLightPart(const std::string& side, int slot);
  void initPositionHinter(std::vector<std::shared_ptr<tw::Node>> nodes);
  void initPositionHintSelecter(std::vector<std::shared_ptr<tw::Node>> nodes);
  void showHint(int n);
  void hideHint(int n);
  void showSelecter(int n);
  void hideSelecters(int chosen);
  std::vector<std::shared_ptr<tw::Node>> hinterList, hinterSelectList;
  int SortDone = 0;

  // ---- Points ----
  static tw::Vec2 areaPoint(const std::string& side, int slot);
  static tw::Vec2 movePoint(const std::string& side, int slot);
  static tw::Vec2 centerPoint(const std::string& side);
  static tw::Vec2 bigArea2Point(const std::string& side, int slot);
  static tw::Vec2 bigArea3Point(const std::string& side, int slot);
  static std::string opposite(const std::string& side) { return side == "left" ? "right" : "left"; }

  // ---- For tests and the scene ----
  /// Hits being played whose turn has not been handed on.
  size_t runningHits() const;
  /// How often this director has handed the turn back through nextFight.
  int nextFightCalls() const { return nextFightCalls_; }
  /// The last moment (scheduler clock) a number of that key ("left2") was shown.
  static std::map<std::string, double>& numberSpacing();

 protected:
  void stopBattleMusic() override;
  void showTurnsRanOut() override;
  void ownWinResult() override;
  void ownFailedResult() override;

 private:
  struct HitRun;
  struct TriggerRun;
  void playNextRecord();
  void playBeforeProposeRecords();
  btl::HitEvent& addHit(Fighter& fighter, const std::string& animation, std::optional<int> slot);
  void playSkillName(const btl::SkillNameEvent& e);
  void startHit(const std::shared_ptr<HitRun>& run);
  void onActorEvent(const std::shared_ptr<HitRun>& run, const tw::SkeletonEvent& e);
  void onHitPoint(const std::shared_ptr<HitRun>& run);
  void runBack(const std::shared_ptr<HitRun>& run, bool goHome, float duration, int moveType);
  void playTrigger(const std::shared_ptr<btl::TriggerEvent>& trigger);
  void triggerDone(const std::shared_ptr<TriggerRun>& run);
  void beaten(const AvatarPtr& ac, const std::shared_ptr<btl::HitEvent>& hit, const btl::HpEvent& e);
  void apDisplay(const btl::ApEvent& e, double spacing);
  void showNumber(const AvatarPtr& ac, const std::string& side, int slot, const std::string& text,
                  const std::string& font, bool critical, double spacing, const btl::HpEvent* part);
  /// The height in `box` at which a floating text starts at `at` when its top is to stay below
  /// the turn-order bar although it reaches `reach` above its start (at `at` when it does).
  float belowTheBar(const tw::Node& box, tw::Vec2 at, float reach) const;
  void playCombo(const btl::ComboEvent& e);
  void playText(const btl::TextEvent& e);
  void eventSound(const std::string& text);
  void eventEffect(const std::string& side, int slot, const tw::SkeletonEvent& e, bool beatenTable);
  void moveNode(tw::Node* node, tw::Vec2 to, float duration, int moveType);
  void after(float delay, std::function<void()> fn);
  void ensureDeathFree(const AvatarPtr& ac);
  FighterPtr holderOf(Fighter& f) const;
  FighterPtr fighterAt(const std::string& side, int slot) const;
  std::map<int, AvatarPtr>& avatars(const std::string& side) { return side == "right" ? rightAvatarCtrls : leftAvatarCtrls; }
  std::map<int, StatusPtr>& statuses(const std::string& side) { return side == "right" ? rightStatusCtrls : leftStatusCtrls; }
  std::shared_ptr<BattleSceneOps> scene() const { return curScene.lock(); }

  void callNextFight();
  double slowFactor_ = 1;
  int nextFightCalls_ = 0;
  std::vector<std::weak_ptr<HitRun>> runs_;
  std::shared_ptr<TriggerRun> triggerRun_;
};
