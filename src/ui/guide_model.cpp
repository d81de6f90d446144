/*
 * Walks a linked chain of tutorial rows, in which each row's behindId gives the following step and
 * an empty one marks the end. Constructing a GuideModel runs init(), which turns the saved step id
 * into the step to show; after that getGuideInfo() reads the current record and finishStep() moves
 * guideId along. When the chain ends or ADVANCE is set, the tutorial is switched off through
 * setGuideSwitch(). GuideHooks does not use guideId: it picks a screen's hook by the number the
 * player model gives.
 */
#include "ui/guide_model.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "core/begin_scene.h"
#include "platform/sys/storage.h"
#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "data/conf/conf_catalogue.h"
#include "data/player_model.h"

using nlohmann::json;

namespace {

// Stays empty until a setter fills it, so callers test it first and fall back to the real storage
// or request.
GuideModel::AdvanceReader& advanceReader() {
  static GuideModel::AdvanceReader r;
  return r;
}
GuideModel::StepSender& stepSender() {
  static GuideModel::StepSender s;
  return s;
}

// A whole step id from a number or a decimal text; nullopt for "" and anything else.
std::optional<long long> stepIdOf(const json& v) {
  auto n = confNumber(v);
  // Infinity equals its own floor, so the finite test is what keeps it away from the integer cast.
  if (!n || !std::isfinite(*n) || *n != std::floor(*n)) return std::nullopt;
  return static_cast<long long>(*n);
}

// Missing, null and "" all count as blank; 0 and false are real values and are kept.
bool isBlank(const json& row, const char* key) {
  auto it = row.find(key);
  return it == row.end() || it->is_null() || (it->is_string() && it->get_ref<const std::string&>().empty());
}

// The id comes from the row's key and overwrites an "id" field in the row. A scale of "" becomes
// 0.5, while an offsetY of 0 stays 0.
json makeStep(long long id, const json& row) {
  json step = row.is_object() ? row : json::object();
  step["id"] = id;
  static const std::pair<const char*, json> defaults[] = {
      {"offsetX", 0}, {"offsetY", 100}, {"rotate", 0}, {"scale", 0.5}, {"animType", 1}};
  for (const auto& [key, value] : defaults)
    if (isBlank(step, key)) step[key] = value;
  return step;
}

bool isLastRow(const json& row) {
  auto it = row.find("behindId");
  return it != row.end() && it->is_string() && it->get_ref<const std::string&>().empty();
}

}  // namespace

// GuideModel only ever passes false here; turning the tutorial on is left to other callers.
void setGuideSwitch(bool on) {
  IS_GUIDE = on;
  PlayerModel::setGuideOn(on);
}

void installGuideSaveSender() {
  PlayerModel::setGuideSaveSender([](const std::string& stepName, std::function<void(bool)> done) {
    netRequest_SaveGuideStep(stepName, [done = std::move(done)](const json&, bool ok) {
      if (done) done(ok);
    });
  });
}

void GuideModel::setAdvanceReader(AdvanceReader reader) { advanceReader() = std::move(reader); }
void GuideModel::setStepSender(StepSender sender) { stepSender() = std::move(sender); }

std::shared_ptr<GuideModel> GuideModel::create(long long savedGuideId) {
  return std::make_shared<GuideModel>(savedGuideId);
}

GuideModel::GuideModel(long long savedGuideId) : savedId_(savedGuideId) { init(); }

GuideModel::GuideModel(long long savedGuideId, const json& rows)
    : savedId_(savedGuideId), haveRows_(true), rows_(rows) {
  // haveRows_ and rows_ must be set before this call, because init() reads them through
  // loadRows().
  init();
}

json GuideModel::loadRows() const {
  if (haveRows_) return rows_.is_object() ? rows_ : json::object();
  GuideConf table;
  json rows = json::object();
  if (table.load()) {
    // Copied before unload(), so the returned rows do not depend on the table.
    if (auto d = table.dictionary(); d && d->is_object()) rows = *d;
    table.unload();
  }
  return rows;
}

void GuideModel::init() {
  const json rows = loadRows();
  guideList.clear();
  guideId = savedId_ == 0 ? 1 : savedId_;

  ADVANCE = advanceReader() ? advanceReader()() : loginStorage().getBool("advance", false);
  if (ADVANCE) setGuideSwitch(false);

  // The saved step is the last one, or names no step of the table: the guide is over.
  auto saved = rows.find(std::to_string(guideId));
  // Returning here leaves guideList empty, so getGuideInfo() gives null.
  if (saved == rows.end() || isLastRow(*saved)) {
    if (saved == rows.end()) std::fprintf(stderr, "guide: step %lld is not in the guide table\n", guideId);
    setGuideSwitch(false);
    return;
  }

  for (const auto& [key, row] : rows.items()) {
    auto id = stepIdOf(json(key));
    if (!id) continue;
    guideList[*id] = makeStep(*id, row);
  }

  // The saved step is already done, so the guide resumes at the one behind it: saved 7 with
  // behindId "8" gives 8. Step 1 is not skipped, so saved 0 and saved 1 both start at 1.
  if (guideId != 1) {
    auto next = stepIdOf(saved->value("behindId", json()));
    if (!next) {
      setGuideSwitch(false);
      return;
    }
    guideId = *next;
  }
  // Applies to resuming only: finishStep() can still move from an earlier step to 35.
  if (guideId == 35) guideId = 36;  // step 35 is never resumed at
}

// The pointer leads into guideList and is valid until init() clears the list.
const json* GuideModel::getGuideInfo() const {
  auto it = guideList.find(guideId);
  return it == guideList.end() ? nullptr : &it->second;
}

void GuideModel::saveGuide(long long stepId) {
  if (stepSender()) {
    stepSender()(stepId);
    return;
  }
  netRequest_SaveGuideStep(stepId);
}

void GuideModel::isGuideEnd() {
  // Reads the table again instead of guideList, which is empty when init() found the guide already
  // over.
  const json rows = loadRows();
  auto row = rows.find(std::to_string(guideId));
  if (ADVANCE || (row != rows.end() && isLastRow(*row))) setGuideSwitch(false);
}

bool GuideModel::finishStep(const std::function<void()>& showNext) {
  const json* step = getGuideInfo();
  if (!step) return false;
  // A copy, because the sender called by saveGuide() could reach init(), which would destroy the
  // record step points to.
  const json current = *step;
  auto save = current.find("savePoint");
  if (save != current.end() && save->is_boolean() && save->get<bool>()) saveGuide(current["id"].get<long long>());
  auto next = stepIdOf(current.value("behindId", json()));
  if (!next) {
    setGuideSwitch(false);
    return false;
  }
  // Moved on before showNext runs, so getGuideInfo() inside it already gives the new step.
  guideId = *next;
  if (showNext) showNext();
  return true;
}

bool GuideHooks::run(long long n) const {
  auto it = hooks_.find(n);
  // A number registered with an empty hook gives false here, although has() reports it.
  if (it == hooks_.end() || !it->second) return false;
  it->second();
  return true;
}

bool GuideHooks::runFor(const PlayerModel& player) const { return run(player.DoWhichGuideAction()); }

bool GuideHooks::shouldAct(const PlayerModel& player, long long n) {
  return !player.getGuideStatusByStepName("task_" + std::to_string(n)) && !ADVANCE;
}
