// The logged-in player's own record: identity, currencies, energy, daily state, mode state,
// guide steps. Table fields are the login reply's own tables (shared); scalar fields are the
// model's. Coin, premium and energy operations notify the update listeners afterwards.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class PlayerModel {
 public:
  using json = nlohmann::json;
  /// Builds the model over the login reply (which must outlive it; GameData keeps it).
  explicit PlayerModel(std::shared_ptr<json> reply);
  static std::unique_ptr<PlayerModel> create(std::shared_ptr<json> reply);

  // Identity and progress.
  long long id = 0, lv = 1, exp = 0, vip = 0;
  std::string name, nickName, icon;
  double loginServerTime = 0;
  long long maxTaskId = 10100;
  // Currencies.
  long long coin = 0, premium = 0, luckCoin = 0, token = 0;
  long long arenaCoin = 0, battleCoin = 0, colosseumCoin = 0, bossCoin = 0, curVipPremium = 0;
  // Energy.
  long long energy = 0, energyMax = 0, buyEnergyCount = 0;
  double energyTimestampUseData = 0, TDOA = 0, nextAddEnergyTime = 0, addHoleEnergyTime = 0;
  // Daily counters.
  long long activePoint = 0, refreshCommodityCount = 0, refreshMallArenaCount = 0,
            refreshMallBattleCount = 0, refreshMallColosseumCount = 0, refreshMallBossCount = 0;
  bool freeGamblePremiumFlag = false, freeGambleCoinFlag = false;
  long long daySevenSighCount = 0;
  // Arena, colosseum, fight skills.
  bool arenaUnlocked = false, colosseumUnlocked = false, timeLock = false, isRevenge = false;
  long long arenaFightCount = 0, highestRank = 0, theTime = 0, curColosseumStage = 1;
  bool curColosseumStageClear = false;
  double lastArenaFightTime = 0;
  std::optional<long long> curRank, chooseRank, curChooseFighter;
  long long battleWinCount = 0, taskSelfCount = 0;
  double collectorAppearTime = 0;
  bool musicOn = true, soundOn = true;
  double musicVolume = 0, effectVolume = 0;

  // Tables shared with the login reply (present after construction, empty when absent).
  json& onceDate;
  json& dailyTaskRewardRecord;
  json& dailyActiveRewardRecord;
  json& freeEnergyRecord;
  json& premiumPreferentialRecord;
  json& guideStepRecords;
  json& arenaAtkPosition;
  json& arenaDefPosition;
  json& colosseumPosition;
  json& battlePosition;
  json& battleEnemies;
  json& battleRoles;
  json& colosseumMonsterTeams;
  json& colosseumRoleStatus;
  json& taskBackpack;
  json& arenaBackpack;
  json& colosseumBackpack;
  json& dailySignReward;
  json& monsterPokedex;
  json& cardsPokedex;
  json& rolePokedex;
  json& cardSuitReward;
  json& gift;
  json& roleGift;
  json& resourceFarm;
  json& taskSelfRoles;
  // Own copies.
  json roleTrainingPosition, allTaskCounter, taskHourCompleteFlag;
  json tempTaskPosition = json::object();
  json CurSceneData = json::array();
  std::function<void(const json&)> CurSceneCallFunc;

  /// Any reply key as received (null when absent).
  const json& raw(const std::string& key) const;

  // Coins and premium currency.
  bool useCoin(long long amount);
  bool usePremium(long long amount);
  void addCoin(long long amount);
  void addPremium(long long amount);
  void addCoinByType(const std::string& kind, long long amount);
  // Exchange currencies (no notification).
  void useArenaCoin(long long n);
  void useBattleCoin(long long n);
  void useColosseumCoin(long long n);
  void useBossCoin(long long n);
  void addArenaCoin(long long n) { arenaCoin += n; }
  void addBattleCoin(long long n) { battleCoin += n; }
  void addColosseumCoin(long long n) { colosseumCoin += n; }
  void addBossCoin(long long n) { bossCoin += n; }
  void useCoinByType(int shopKind, long long amount);

  // Energy.
  void useEnergy(std::optional<long long> amount);
  void addEnergy(long long amount);
  long long getEnergyMax() const { return energyMax; }
  /// Credits energy regenerated while away and sets TDOA from loginServerTime.
  void addEnergyByTimestamp();
  /// One tick of the regeneration timer (the scheduler calls it every second once started).
  void energyTick();
  /// Starts the regeneration timer on the director's scheduler: every second, not paused,
  /// never stopped; each tick works on the player model the data root holds at that moment
  /// (none: the tick does nothing). Starting it twice runs two timers.
  void initEnergyUpdate();
  std::string getNextAddEnergyTime() const;
  std::string getHoleEnergyTime() const;
  void addCurBuyEnergyCount(long long n) { buyEnergyCount += n; }

  // Level and experience.
  struct ExpResult {
    json rows = json::array();  // the starting level's row, then one row per level gained
    bool levelledUp = false;
  };
  ExpResult addExp(long long amount);
  void levelUp() { ++lv; }
  /// Records a cleared main task; the highest cleared id never goes down.
  void setMaxTaskId(long long taskId);

  // Daily state and counters.
  void refreshOnceDate();
  void addTaskUsedCount(const json& taskId, const json& n);
  long long getTaskUsedCount(const json& taskId) const;
  void addTaskHourCompleteFlag(const json& index);
  int getTaskHourCompleteFlag(const json& index) const;

  // Mode state.
  void setLastArenaFightTime(double ms) { lastArenaFightTime = ms; }
  void addArenaFightCount() { ++arenaFightCount; }
  void reduceArenaFightCount() { --arenaFightCount; }
  void setPvpUnlocked() { arenaUnlocked = true; }
  void setColosseumUnlocked() { colosseumUnlocked = true; }
  void addCurVipPremium(long long n) { curVipPremium += n; }
  void setHighestRank(long long r) { highestRank = r; }
  void setCurRank(long long r) { curRank = r; }
  void setCurColosseumStageNext() { if (curColosseumStage < 11) ++curColosseumStage; }
  void setCurColosseumClear() { curColosseumStageClear = true; }
  void setCurColosseumNotClear() { curColosseumStageClear = false; }
  void setColosseumMonsterTeams(json teams) { colosseumMonsterTeams = std::move(teams); }
  void changeArenaAtkPosition(json slots) { arenaAtkPosition = std::move(slots); }
  void changeArenaDefPosition(json slots) { arenaDefPosition = std::move(slots); }
  double getLoginServerTime() const { return loginServerTime; }

  // Guide steps. Saving goes through the installed sender ("SaveGuideStep").
  using GuideSaveSender =
      std::function<void(const std::string& stepName, std::function<void(bool accepted)> done)>;
  static void setGuideSaveSender(GuideSaveSender sender);
  static void setGuideOn(bool on);
  static bool guideOn();
  void saveGuide(const std::string& stepName, std::function<void()> callback = {});
  void saveGuideTask(long long n, std::function<void()> callback = {});
  bool getGuideStatusByStepName(const std::string& stepName) const;
  bool isGuideTaskComplete(long long n) const;
  const json& getAllGuide() const { return guideStepRecords; }
  long long DoWhichGuideAction() const;

  // Listeners: every registration of an owner is removed by delUpdateListener(owner).
  void addUpdateListener(const void* owner, std::function<void()> fn);
  void delUpdateListener(const void* owner);
  void updateCommonWidgetCount();

  /// Sets the platform audio's music and effect volumes from the two switches: 0.8 when on,
  /// 0 when off (musicVolume and effectVolume keep what was set).
  void setMusicSound();

  // Return to a previous screen.
  void saveCurSceneData(std::optional<json> data, std::function<void(const json&)> fn = {});
  void delCurSceneData();
  bool isBackPreviousScene() const;
  void backPreviousScene();

  bool isCollectorUseAbled() const;
  std::optional<long long> getBagLimit() const { return std::nullopt; }
  json netDataToSDK() const { return json::object(); }

 private:
  std::shared_ptr<json> reply_;
  std::vector<std::pair<const void*, std::function<void()>>> listeners_;
};
