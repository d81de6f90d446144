/*
 * Turns the login reply into the player's live state: the constructor binds the reply's tables and
 * reads its plain values into fields, which the methods then change. Spending and earning coins,
 * premium or energy ends in updateCommonWidgetCount(), which calls the registered listeners.
 * Time-based rules use device time plus TDOA, the offset to server time that
 * addEnergyByTimestamp() sets, so that call has to come before the energy tick, the daily reset
 * and the collector check. Guide progress goes through a sender shared by all models and is
 * recorded once the sender reports acceptance.
 */
#include "data/player_model.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "data/conf/conf_catalogue.h"
#include "data/constants.h"
#include "data/json_fields.h"
#include "data/game_data.h"
#include "data/notice.h"
#include "platform/audio/audio.h"
#include "platform/scene/director.h"
#include "platform/scene/scheduler.h"

using nlohmann::json;

namespace {

// A function-local static, so the installed sender outlives any one model and still serves after
// the models are rebuilt.
PlayerModel::GuideSaveSender& guideSender() {
  static PlayerModel::GuideSaveSender s;
  return s;
}
bool& guideSwitch() {
  static bool on = true;
  return on;
}

// Makes the table in the reply when it is missing or of the wrong kind, so the constructor can
// bind it without checks. The reference points into the reply and lives no longer than it.
json& table(const std::shared_ptr<json>& reply, const char* key, json dflt = json::object()) {
  return jf::slot(*reply, key, std::move(dflt));
}

std::string wholeText(double v) { return std::to_string(static_cast<long long>(std::trunc(v))); }

}  // namespace

// Members are initialised in the order the class declares them, so reply_ has to be declared after
// the tables: the move into it empties the parameter that table() dereferences.
PlayerModel::PlayerModel(std::shared_ptr<json> reply)
    : onceDate(table(reply, "onceDate")),
      dailyTaskRewardRecord(table(reply, "dailyTaskRewardRecord")),
      dailyActiveRewardRecord(table(reply, "dailyActiveRewardRecord")),
      freeEnergyRecord(table(reply, "freeEnergyRecord", json::array({false, false, false}))),
      premiumPreferentialRecord(table(reply, "premiumPreferentialRecord")),
      guideStepRecords(table(reply, "guideStepRecords")),
      arenaAtkPosition(table(reply, "arenaAtkPosition")),
      arenaDefPosition(table(reply, "arenaDefPosition")),
      colosseumPosition(table(reply, "colosseumPosition")),
      battlePosition(table(reply, "battlePosition")),
      battleEnemies(table(reply, "battleEnemies", json::array())),
      battleRoles(table(reply, "battleRoles")),
      colosseumMonsterTeams(table(reply, "colosseumMonsterTeams", json::array())),
      colosseumRoleStatus(table(reply, "colosseumRoleStatus")),
      taskBackpack(table(reply, "taskBackpack", json::array())),
      arenaBackpack(table(reply, "arenaBackpack", json::array())),
      colosseumBackpack(table(reply, "colosseumBackpack", json::array())),
      dailySignReward(table(reply, "dailySignReward")),
      monsterPokedex(table(reply, "monsterPokedex")),
      cardsPokedex(table(reply, "cardsPokedex")),
      rolePokedex(table(reply, "rolePokedex")),
      cardSuitReward(table(reply, "cardSuitReward", json::array())),
      gift(table(reply, "gift")),
      roleGift(table(reply, "roleGift")),
      resourceFarm(table(reply, "resourceFarm")),
      taskSelfRoles(table(reply, "taskSelfRoles")),
      reply_(std::move(reply)) {
  // Reads go through reply_ because the parameter has been moved from by now.
  const json& r = *reply_;
  using jf::flagAt;
  using jf::numAt;
  using jf::textAt;
  using jf::wholeAt;
  id = wholeAt(r, "id");
  lv = wholeAt(r, "lv", 1);
  exp = wholeAt(r, "exp");
  name = textAt(r, "name");
  nickName = textAt(r, "nickName");
  icon = textAt(r, "icon");
  vip = wholeAt(r, "vip");
  loginServerTime = numAt(r, "loginServerTime");
  coin = wholeAt(r, "coin");
  premium = wholeAt(r, "premium");
  luckCoin = wholeAt(r, "luckCoin");
  token = wholeAt(r, "token");
  arenaCoin = wholeAt(r, "arenaCoin");
  battleCoin = wholeAt(r, "battleCoin");
  colosseumCoin = wholeAt(r, "colosseumCoin");
  bossCoin = wholeAt(r, "bossCoin");
  curVipPremium = wholeAt(r, "curVipPremium");
  energy = wholeAt(r, "energy");
  energyMax = wholeAt(r, "energyMax");
  energyTimestampUseData = numAt(r, "energyTimestamp");
  buyEnergyCount = wholeAt(r, "buyEnergyCount");
  activePoint = wholeAt(r, "activePoint");
  refreshCommodityCount = wholeAt(r, "refreshCommodityCount");
  refreshMallArenaCount = wholeAt(r, "refreshMallArenaCount");
  refreshMallBattleCount = wholeAt(r, "refreshMallBattleCount");
  refreshMallColosseumCount = wholeAt(r, "refreshMallColosseumCount");
  refreshMallBossCount = wholeAt(r, "refreshMallBossCount");
  freeGamblePremiumFlag = flagAt(r, "freeGamblePremiumFlag");
  // The reply has no key of its own for the coin draw: its flag starts from the premium one.
  freeGambleCoinFlag = flagAt(r, "freeGambleCoinFlag", freeGamblePremiumFlag);
  daySevenSighCount = wholeAt(r, "day7SighCount");
  arenaUnlocked = flagAt(r, "arenaUnlocked");
  colosseumUnlocked = flagAt(r, "colosseumUnlocked");
  arenaFightCount = wholeAt(r, "arenaFightCount");
  lastArenaFightTime = numAt(r, "lastArenaFightTime");
  highestRank = wholeAt(r, "highestRank");
  // The reply's value is raised by one: 0 or a missing key gives stage 1, and 4 gives 5.
  curColosseumStage = wholeAt(r, "curColosseumStage") + 1;
  curColosseumStageClear = flagAt(r, "curColosseumStageClear");
  battleWinCount = wholeAt(r, "battleWinCount");
  taskSelfCount = wholeAt(r, "taskSelfCount");
  collectorAppearTime = numAt(r, "collectorAppearTime");
  musicOn = flagAt(r, "musicOn", true);
  soundOn = flagAt(r, "soundOn", true);
  // r is const, and operator[] on a const object requires the key to exist, hence the contains()
  // tests before the lookups here and below.
  roleTrainingPosition = r.contains("roleTrainingPosition") ? r["roleTrainingPosition"] : json::object();
  allTaskCounter = r.contains("allTaskCounter") && r["allTaskCounter"].is_object()
                       ? r["allTaskCounter"] : json::object();
  taskHourCompleteFlag = r.contains("taskHourCompleteFlag") && r["taskHourCompleteFlag"].is_object()
                             ? r["taskHourCompleteFlag"] : json::object();
  // Highest cleared main task: "" or absent gives 10100.
  const json& mt = r.contains("maxTaskId") ? r["maxTaskId"] : json();
  maxTaskId = (mt.is_null() || (mt.is_string() && mt.get<std::string>().empty()))
                  ? 10100 : jf::whole(mt, 10100);

  // Fight-skills opponents: the beaten ones are marked, levels come from the stage table.
  if (r.contains("battleEnemies") && r.contains("battleWinCount") && battleEnemies.is_array()) {
    BattleLevelConf levels;
    if (levels.load() && levels.dictionary()) {
      for (std::size_t i = 0; i < battleEnemies.size(); ++i) {
        json& enemy = battleEnemies[i];
        if (!enemy.is_object()) continue;
        // Table positions start at 1 while the array starts at 0: with battleWinCount 2, the
        // entries at index 0 and 1 are marked defeated.
        const long long pos = static_cast<long long>(i) + 1;
        if (pos <= battleWinCount) enemy["defeated"] = true;
        const json* row = levels.has(pos) ? levels.get(pos) : nullptr;
        if (!row || !enemy.contains("roles") || !enemy["roles"].is_object()) continue;
        for (auto& [rid, hero] : enemy["roles"].items()) {
          if (!hero.is_object()) continue;
          hero["lv"] = jf::get(*row, "level", json(0));
          // The stage row sets one common level for the acquired skills, replacing whatever level
          // the reply gave them; a row without skillLevel sets 0.
          if (hero.contains("acquiredSkills") && hero["acquiredSkills"].is_object())
            for (auto& [sid, slv] : hero["acquiredSkills"].items()) slv = jf::get(*row, "skillLevel", json(0));
        }
      }
      // Nothing keeps a row pointer past this point: jf::get() has copied the levels out of the
      // table.
      levels.unload();
    }
  }
  std::printf("player energy at login: %lld/%lld\n", energy, energyMax);
}

// Constructing the model leaves the audio engine alone; this factory also applies the saved music
// and sound switches.
std::unique_ptr<PlayerModel> PlayerModel::create(std::shared_ptr<json> reply) {
  auto p = std::make_unique<PlayerModel>(std::move(reply));
  p->setMusicSound();
  return p;
}

// A missing key gives a reference to a static null, so the result is valid to hold. Values copied
// into fields, such as coin, are not written back by useCoin(), so this still shows the amount
// from login.
const json& PlayerModel::raw(const std::string& key) const {
  static const json none;
  auto it = reply_->find(key);
  return it == reply_->end() ? none : *it;
}

bool PlayerModel::useCoin(long long amount) {
  // Spending the exact balance is allowed: with 100 coins, 100 succeeds and leaves 0, while 101
  // returns false and changes nothing.
  if (amount < 0 || amount > coin) return false;
  coin -= amount;
  updateCommonWidgetCount();
  return true;
}

bool PlayerModel::usePremium(long long amount) {
  if (amount < 0 || amount > premium) return false;
  premium -= amount;
  updateCommonWidgetCount();
  return true;
}

void PlayerModel::addCoin(long long amount) {
  // The balance stops at COIN_MAX and the surplus is dropped; addPremium() has no such limit.
  if (coin + amount < COIN_MAX) coin += amount;
  else coin = COIN_MAX;
  updateCommonWidgetCount();
}

void PlayerModel::addPremium(long long amount) {
  premium += amount;
  updateCommonWidgetCount();
}

void PlayerModel::addCoinByType(const std::string& kind, long long amount) {
  if (kind == "coin") addCoin(amount);
  else if (kind == "premium") addPremium(amount);
}

// Like the three methods below, this leaves a balance that is too small unchanged. There is no
// result to test and no listener call, unlike useCoin().
void PlayerModel::useArenaCoin(long long n) { if (arenaCoin >= n) arenaCoin -= n; }
void PlayerModel::useBattleCoin(long long n) { if (battleCoin >= n) battleCoin -= n; }
void PlayerModel::useColosseumCoin(long long n) { if (colosseumCoin >= n) colosseumCoin -= n; }
void PlayerModel::useBossCoin(long long n) { if (bossCoin >= n) bossCoin -= n; }

// Kinds 2 to 5 pick the matching currency; other kinds spend nothing.
void PlayerModel::useCoinByType(int shopKind, long long amount) {
  switch (shopKind) {
    case 2: useArenaCoin(amount); break;
    case 3: useBattleCoin(amount); break;
    case 4: useColosseumCoin(amount); break;
    case 5: useBossCoin(amount); break;
    default: break;
  }
}

void PlayerModel::useEnergy(std::optional<long long> amount) {
  if (!amount) return;
  const long long max = getEnergyMax();
  const long long left = energy - *amount;
  if (left < 0) {
    GameNotice::toast("体力不足，现有体力" + std::to_string(energy) + "点，需要消耗" +
                      std::to_string(*amount) + "点");
    return;
  }
  // The recovery clock starts when energy drops from full to below full. With a maximum of 100,
  // going from 100 to 90 stamps the current server time in milliseconds; going from 80 to 70 keeps
  // the old stamp, so time already waited still counts.
  if (energy >= max && left < max) energyTimestampUseData = (GameNotice::now() + TDOA) * 1000.0;
  energy = left;
  updateCommonWidgetCount();
}

// Has no upper limit, so energy can rise above the maximum. Recovery then pauses, since
// energyTick() adds points only below it.
void PlayerModel::addEnergy(long long amount) {
  energy += amount;
  updateCommonWidgetCount();
}

// Credits the energy recovered while the player was away, counted in whole intervals between the
// stored timestamp and the login server time. It returns early when energy is above the maximum,
// but TDOA is already set by then.
void PlayerModel::addEnergyByTimestamp() {
  const double ref = std::trunc(energyTimestampUseData / 1000.0);
  const long long gained =
      static_cast<long long>(std::trunc((loginServerTime / 1000.0 - ref) / ENERGY_TIMEADD));
  // Server time minus device time, in seconds. Adding it to GameNotice::now() gives server time
  // even when the device clock is wrong.
  TDOA = loginServerTime / 1000.0 - GameNotice::now();
  std::printf("energy offline credit: gained %lld, TDOA %.0f\n", gained, TDOA);
  const long long max = getEnergyMax();
  if (energy > max) return;
  if (gained > 0 && energy + gained <= max) {
    energy += gained;
    // The stamp moves by the credited intervals only, so the remainder is kept. If an interval
    // were 300 s and 1000 s had passed, 3 points are added, the stamp moves 900 s and 100 s count
    // toward the next point.
    energyTimestampUseData = (energyTimestampUseData / 1000.0 + double(ENERGY_TIMEADD) * gained) * 1000.0;
  } else if (gained > 0) {
    // The stamp can stay old here, because useEnergy() sets a new one when energy leaves the
    // maximum.
    energy = max;
  }
}

// Updates both countdowns and adds at most one point per call, so a longer backlog is worked off
// over several ticks.
void PlayerModel::energyTick() {
  const long long max = getEnergyMax();
  if (energy < max) {
    const double elapsed = GameNotice::now() + TDOA - energyTimestampUseData / 1000.0;
    nextAddEnergyTime = double(ENERGY_TIMEADD) - elapsed;
    // Time until full is the rest of the current interval plus one interval for each further
    // missing point. If an interval were 300 s, with 100 s elapsed and energy 97 of 100, the next
    // point is 200 s away and full is 200 + 2 * 300 = 800 s away.
    addHoleEnergyTime = double(ENERGY_TIMEADD) - elapsed + double(ENERGY_TIMEADD) * double(max - energy - 1);
    if (elapsed >= double(ENERGY_TIMEADD)) {
      // Moving the stamp by one interval, not to the current time, keeps the seconds beyond it. It
      // moves before addEnergy(), whose listeners run at once.
      energyTimestampUseData += double(ENERGY_TIMEADD) * 1000.0;
      addEnergy(1);
    }
  } else {
    nextAddEnergyTime = 0;
    addHoleEnergyTime = 0;
  }
}

void PlayerModel::initEnergyUpdate() {
  tw::Director::getInstance()->getScheduler().schedule(
      [](float) {
        // The player is looked up on each tick, so a rebuilt model is picked up and a missing one
        // is skipped; capturing this could leave a dangling pointer.
        if (auto p = GameData::getInstance().getPlayer()) p->energyTick();
      },
      nullptr, 1.0f);
}

std::string PlayerModel::getNextAddEnergyTime() const { return wholeText(nextAddEnergyTime); }
std::string PlayerModel::getHoleEnergyTime() const { return wholeText(addHoleEnergyTime); }

// Adds experience and climbs as many levels as it pays for. The result's rows begin with the
// starting level's row ({} if missing), followed by one row per level gained. If the table cannot
// be loaded, the experience is not added and no rows are returned. Listeners are not called here.
PlayerModel::ExpResult PlayerModel::addExp(long long amount) {
  ExpResult out;
  PlayerExpConf table;
  if (!table.load() || !table.dictionary()) return out;
  const long long top = static_cast<long long>(table.getCount());
  exp += amount;
  const json* start = table.has(lv) ? table.get(lv) : nullptr;
  out.rows.push_back(start ? jf::obj(*start) : json::object());
  // Say level 3 needs 100 and level 4 needs 150: with 320 experience the player reaches level 4
  // with 220 left, then level 5 with 70. At the last level the loop stops and experience keeps
  // piling up.
  while (lv < top) {
    const json* cur = table.has(lv) ? table.get(lv) : nullptr;
    const json* next = table.has(lv + 1) ? table.get(lv + 1) : nullptr;
    if (!cur || !next) break;
    const long long need = jf::wholeAt(*cur, "experience");
    if (exp < need) break;
    exp -= need;
    ++lv;
    // A copy, so the energy figures added below do not end up in the loaded table.
    json n = jf::obj(*next);
    energyMax = jf::wholeAt(n, "energyMax", energyMax);
    n["beforeEnergy"] = energy;
    // The free energy comes from the row of the level being left, while energyMax comes from the
    // level reached. The gain may exceed that maximum.
    energy += jf::wholeAt(*cur, "freeEnergy");
    n["afterEnergy"] = energy;
    out.rows.push_back(std::move(n));
    out.levelledUp = true;
  }
  table.unload();
  return out;
}

void PlayerModel::setMaxTaskId(long long taskId) {
  // The record only rises, so replaying an earlier task does not lower it.
  if (taskId > maxTaskId) maxTaskId = taskId;
}

// Resets the daily counters, rewards and flags once per calendar day. The day is taken from server
// time but split by the device's time zone, so the reset falls at local midnight.
void PlayerModel::refreshOnceDate() {
  std::time_t t = static_cast<std::time_t>(std::floor(GameNotice::now() + TDOA));
  std::tm local{};
  localtime_r(&t, &local);
  const long long day = local.tm_mday, month = local.tm_mon + 1, year = local.tm_year + 1900;
  // The default -1 matches no real date, so an empty or incomplete onceDate leads to a reset.
  if (jf::wholeAt(onceDate, "day", -1) == day && jf::wholeAt(onceDate, "month", -1) == month &&
      jf::wholeAt(onceDate, "year", -1) == year) {
    std::printf("daily state already reset today\n");
    return;
  }
  activePoint = 0;
  dailyTaskRewardRecord = json::object();
  dailyActiveRewardRecord = json::object();
  if (!freeEnergyRecord.is_array()) freeEnergyRecord = json::array();
  while (freeEnergyRecord.size() < 3) freeEnergyRecord.push_back(false);
  for (std::size_t i = 0; i < 3; ++i) freeEnergyRecord[i] = false;
  refreshCommodityCount = buyEnergyCount = arenaFightCount = 0;
  refreshMallArenaCount = refreshMallBattleCount = refreshMallColosseumCount = refreshMallBossCount = 0;
  freeGamblePremiumFlag = freeGambleCoinFlag = false;
  allTaskCounter = json::object();
  taskHourCompleteFlag = json::object();
  if (!onceDate.is_object()) onceDate = json::object();
  // Stamping the date makes further calls on the same day return early above.
  onceDate["day"] = day;
  onceDate["month"] = month;
  onceDate["year"] = year;
}

void PlayerModel::addTaskUsedCount(const json& taskId, const json& n) {
  const std::string key = ConfId(taskId).key();
  // Anything but a number, null included, counts as one use.
  const double add = n.is_number() ? n.get<double>() : 1.0;
  // A new key starts as null, so the first call stores the amount and later calls add to it.
  json& v = allTaskCounter[key];
  if (!v.is_number()) v = jf::number(add);
  else v = jf::number(v.get<double>() + add);
}

// Looks up with find(), so asking about an unknown task adds no entry. Negative counts read as 0
// and fractions are cut: 2.5 gives 2.
long long PlayerModel::getTaskUsedCount(const json& taskId) const {
  auto it = allTaskCounter.find(ConfId(taskId).key());
  if (it == allTaskCounter.end() || !it->is_number()) return 0;
  const double v = it->get<double>();
  return v < 0 ? 0 : static_cast<long long>(v);
}

void PlayerModel::addTaskHourCompleteFlag(const json& index) {
  taskHourCompleteFlag[ConfId(index).key()] = true;
}

int PlayerModel::getTaskHourCompleteFlag(const json& index) const {
  auto it = taskHourCompleteFlag.find(ConfId(index).key());
  return (it != taskHourCompleteFlag.end() && it->is_boolean() && it->get<bool>()) ? 1 : 0;
}

void PlayerModel::setGuideSaveSender(GuideSaveSender sender) { guideSender() = std::move(sender); }
void PlayerModel::setGuideOn(bool on) { guideSwitch() = on; }
bool PlayerModel::guideOn() { return guideSwitch(); }

// Sends the step to the server and marks it done only after acceptance. When the step is refused
// or no sender is installed, the callback is not run.
void PlayerModel::saveGuide(const std::string& stepName, std::function<void()> callback) {
  if (!guideSender()) {
    std::fprintf(stderr, "SaveGuideStep: no request sender installed\n");
    return;
  }
  // The model may be replaced before the reply arrives: the records table is the login
  // reply's own, kept alive by the shared reply.
  std::shared_ptr<json> reply = reply_;
  guideSender()(stepName, [reply, stepName, cb = std::move(callback)](bool accepted) {
    if (!accepted) return;
    // The record is written before the callback, so a callback that asks for the next guide step
    // already sees this one as done.
    jf::slot(*reply, "guideStepRecords", json::object())[stepName] = true;
    if (cb) cb();
  });
}

void PlayerModel::saveGuideTask(long long n, std::function<void()> callback) {
  saveGuide("task_" + std::to_string(n), std::move(callback));
}

// Any value except null and false counts as done, even 0 or an empty text. DoWhichGuideAction() is
// stricter and accepts only true.
bool PlayerModel::getGuideStatusByStepName(const std::string& stepName) const {
  if (!guideStepRecords.is_object()) return false;
  auto it = guideStepRecords.find(stepName);
  if (it == guideStepRecords.end() || it->is_null()) return false;
  return !(it->is_boolean() && !it->get<bool>());
}

bool PlayerModel::isGuideTaskComplete(long long n) const {
  return getGuideStatusByStepName("task_" + std::to_string(n));
}

// Gives the number after the highest finished guide task, so gaps are passed over: with task_1 and
// task_4 done the result is 5. With no finished task it is 1, and with the guide switched off it
// is 9999.
long long PlayerModel::DoWhichGuideAction() const {
  if (!guideOn()) return 9999;
  long long next = 1;
  if (!guideStepRecords.is_object()) return next;
  for (const auto& [step, value] : guideStepRecords.items()) {
    if (!(value.is_boolean() && value.get<bool>())) continue;
    if (step.size() <= 5) continue;
    // Cuts off the five characters of "task_": "task_12" leaves "12", which makes next 13. Names
    // whose rest is not a whole number are skipped.
    auto n = confNumber(json(step.substr(5)));
    if (!n || *n != std::floor(*n)) continue;
    if (next <= static_cast<long long>(*n)) next = static_cast<long long>(*n) + 1;
  }
  return next;
}

// The owner pointer is just a key for removal and is not dereferenced. One owner may add several
// listeners; delUpdateListener() removes them together.
void PlayerModel::addUpdateListener(const void* owner, std::function<void()> fn) {
  listeners_.emplace_back(owner, std::move(fn));
}

void PlayerModel::delUpdateListener(const void* owner) {
  std::erase_if(listeners_, [owner](const auto& l) { return l.first == owner; });
}

// Because the round runs over a copy, a listener added during it waits for the next round, and one
// removed during it is still called if its turn has not come.
void PlayerModel::updateCommonWidgetCount() {
  auto copy = listeners_;  // a listener may remove itself while being called
  for (auto& [owner, fn] : copy)
    if (fn) fn();
}

// Has to be called again after musicOn or soundOn changes, since the volumes are worked out here.
void PlayerModel::setMusicSound() {
  musicVolume = musicOn ? 0.8 : 0.0;
  effectVolume = soundOn ? 0.8 : 0.0;
  tw::Audio::instance().setMusicVolume(static_cast<float>(musicVolume));
  tw::Audio::instance().setEffectsVolume(static_cast<float>(effectVolume));
}

// An absent data value or an empty function leaves the stored one in place, so the two can be
// saved in separate calls.
void PlayerModel::saveCurSceneData(std::optional<json> data, std::function<void(const json&)> fn) {
  if (data) CurSceneData = std::move(*data);
  if (fn) CurSceneCallFunc = std::move(fn);
}

void PlayerModel::delCurSceneData() {
  CurSceneData = json::array();
  CurSceneCallFunc = nullptr;
}

// A return needs both a function and data. A map counts as data only with a whole-number key of 1
// or more: {"1": ...} qualifies, {"name": ...} does not.
bool PlayerModel::isBackPreviousScene() const {
  if (!CurSceneCallFunc) return false;
  if (CurSceneData.is_array()) return !CurSceneData.empty();
  if (CurSceneData.is_object())
    for (const auto& [k, v] : CurSceneData.items()) {
      auto n = confNumber(json(k));
      if (n && *n >= 1 && *n == std::floor(*n)) return true;
    }
  return false;
}

void PlayerModel::backPreviousScene() {
  // The return function may save a new return while it runs: it runs from copies.
  if (!CurSceneCallFunc) return;
  // The stored return is not cleared by running it; it stays until delCurSceneData() or a new
  // save.
  auto fn = CurSceneCallFunc;
  const json data = CurSceneData;
  fn(data);
}

bool PlayerModel::isCollectorUseAbled() const {
  // collectorAppearTime is in milliseconds and COLECTOR_TIME in seconds. The collector stays
  // usable up to and including the moment the limit is reached.
  return !(GameNotice::now() + TDOA - collectorAppearTime / 1000.0 > double(COLECTOR_TIME));
}
