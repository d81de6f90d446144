// The tutorial's guide-table chain (`GuideModel`), the tutorial switch, and the numbered-hook
// registry screens use to take part in the tutorial.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

class PlayerModel;

/// Turns the tutorial on or off everywhere: the global IS_GUIDE and the player model's switch
/// (DoWhichGuideAction gives 9999 while it is off).
void setGuideSwitch(bool on);
/// Installs "SaveGuideStep" as the player model's sender for the numbered steps ("task_N").
void installGuideSaveSender();

class GuideModel {
 public:
  /// Reads the stored quick-start flag ("advance"); replaceable for tests.
  using AdvanceReader = std::function<bool()>;
  /// Sends one finished guide-table step to the server; replaceable for tests.
  using StepSender = std::function<void(long long stepId)>;
  static void setAdvanceReader(AdvanceReader reader);
  static void setStepSender(StepSender sender);

  /// A model over "conf/GuideConf.json", resumed after `savedGuideId` (the login reply's).
  static std::shared_ptr<GuideModel> create(long long savedGuideId = 0);
  explicit GuideModel(long long savedGuideId);
  /// A model over the given rows (row id text -> row) instead of the table file.
  GuideModel(long long savedGuideId, const nlohmann::json& rows);

  /// Loads the table and sets the current step (runs from the constructors).
  void init();
  /// The record of the current step, or null when the chain holds none.
  const nlohmann::json* getGuideInfo() const;
  /// Sends "SaveGuideStep" with that step id; the reply is not looked at.
  void saveGuide(long long stepId);
  /// Turns the tutorial off when quick-start is on or the current step is the last one.
  void isGuideEnd();
  /// The finished-step continuation of the current step: saves it when it is a save point,
  /// ends the tutorial after the last step, otherwise moves `guideId` on and calls `showNext`.
  /// Returns false when the guide ended (or no current step).
  bool finishStep(const std::function<void()>& showNext = {});

  /// Step id -> step record (fields of the table row with their defaults).
  std::map<long long, nlohmann::json> guideList;
  long long guideId = 0;

 private:
  nlohmann::json loadRows() const;
  long long savedId_ = 0;
  bool haveRows_ = false;
  nlohmann::json rows_;
};

/// Numbered tutorial hooks of one screen: step number -> hook ("showTask_N"). A screen
/// registers its hooks and, at the end of its create, calls `runFor(player)`.
class GuideHooks {
 public:
  void add(long long n, std::function<void()> hook) { hooks_[n] = std::move(hook); }
  bool has(long long n) const { return hooks_.count(n) != 0; }
  /// Calls the hook of `n` if there is one; true when one ran.
  bool run(long long n) const;
  /// Runs the hook of the player model's DoWhichGuideAction.
  bool runFor(const PlayerModel& player) const;
  /// Standard guard of a hook: step "task_N" not saved and quick-start off.
  static bool shouldAct(const PlayerModel& player, long long n);

 private:
  std::map<long long, std::function<void()>> hooks_;
};
