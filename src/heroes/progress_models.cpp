/*
 * Joins the tech tree and passive skill tables with the player's tech records into tech_data,
 * keyed by skill name, and works out each skill's level, value and probability. The raw records
 * stay in the table behind tech_; initData builds the joined entries from it, and updateTechData
 * changes both so they keep in step.
 */
#include "heroes/progress_models.h"

#include <cmath>

#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"

using nlohmann::json;

namespace {

double field(const json& entry, const char* key) {
  if (!entry.is_object()) return 0;
  auto it = entry.find(key);
  if (it == entry.end()) return 0;
  return confNumber(*it).value_or(0);
}

// Table figures carry at most a few decimals: a sum such as 0.1 + 0.05 * 4 is brought back
// to the figure it stands for instead of keeping binary noise above or below it.
double tidy(double v) { return std::round(v * 1e9) / 1e9; }

}  // namespace

// The table is held by pointer and must outlive the model, unless create() made it. It is made an
// object before initData searches it.
techModel::techModel(json& techTable, const json& point) : tech_(&techTable) {
  if (!tech_->is_object()) *tech_ = json::object();
  setPoint(confNumber(point).value_or(0));
  initData();
}

std::shared_ptr<techModel> techModel::create(json techTable, const json& point) {
  auto own = std::make_shared<json>(std::move(techTable));
  auto m = std::make_shared<techModel>(*own, point);
  // Moving the shared_ptr doesn't move the JSON it owns, so the pointer taken by the constructor
  // stays valid.
  m->own_ = std::move(own);
  return m;
}

void techModel::initData() {
  tech_data = json::object();
  TechTreeConf tree;
  PassiveSkillConf skills;
  if (!tree.load() || !skills.load()) return;
  const auto rows = tree.dictionary();
  for (const auto& [techId, row] : rows->items()) {
    if (!row.is_object()) continue;
    const ConfId skillId(jf::get(row, "techSkill", json("")));
    const json* skill = skills.has(skillId) ? skills.get(skillId) : nullptr;
    if (!skill || !skill->is_object()) continue;
    const std::string name = jf::textAt(*skill, "name");
    if (name.empty()) continue;
    json e = row;
    // Level 0 is the default for an unlearned tech; a record's fields are laid over it, so a
    // stored level of 3 wins.
    e["level"] = 0;
    auto rec = tech_->find(techId);
    if (rec != tech_->end() && rec->is_object()) {
      for (const auto& [k, v] : rec->items()) e[k] = v;
    }
    tech_data[name] = std::move(e);
  }
}

void techModel::updateTechData(const std::string& techId, const json& record) {
  (*tech_)[techId] = record;
  if (!record.is_object()) return;
  for (auto& [name, e] : tech_data.items()) {
    // Entries are keyed by skill name, so the tech is found through the row's id.
    if (ConfId(jf::get(e, "id", json(""))).key() != techId) continue;
    for (const auto& [k, v] : record.items()) e[k] = v;
    return;
  }
}

void techModel::setPoint(double points) {
  if (std::isfinite(points)) tech_point = std::llround(points);
}

void techModel::addTechPoint(double points) {
  if (std::isfinite(points)) tech_point += std::llround(points);
}

void techModel::resetTechData() {
  // Switches to a fresh table of its own, leaving a caller's table untouched; tech_point is kept.
  own_ = std::make_shared<json>(json::object());
  tech_ = own_.get();
  initData();
}

const json* techModel::entry(const std::string& skillName) const {
  auto it = tech_data.find(skillName);
  return it == tech_data.end() ? nullptr : &*it;
}

bool techModel::isLearned(const std::string& skillName) const {
  const json* e = entry(skillName);
  return e && levelOf(*e) > 0;
}

double techModel::levelOf(const json& entry) { return field(entry, "level"); }

// A defaultValue of 10 and growValue of 2.5 at level 3 give 17.5; at level 0 the default remains.
double techModel::valueOf(const json& entry) {
  return tidy(field(entry, "defaultValue") + field(entry, "growValue") * levelOf(entry));
}

double techModel::probabilityOf(const json& entry) {
  return tidy(field(entry, "defaultProb") + field(entry, "growProb") * levelOf(entry));
}
