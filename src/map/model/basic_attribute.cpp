#include "map/model/basic_attribute.h"

#include <algorithm>
#include <utility>

#include "data/json_fields.h"

using nlohmann::json;

namespace {

using Member = double BasicAttribute::*;

const std::vector<std::pair<std::string, Member>>& members() {
  static const std::vector<std::pair<std::string, Member>> m = {
      {"apMax", &BasicAttribute::apMax},
      {"beRecovery", &BasicAttribute::beRecovery},
      {"bleedDamage", &BasicAttribute::bleedDamage},
      {"blockDamage", &BasicAttribute::blockDamage},
      {"critical", &BasicAttribute::critical},
      {"criticalDamage", &BasicAttribute::criticalDamage},
      {"criticalEffect", &BasicAttribute::criticalEffect},
      {"def", &BasicAttribute::def},
      {"dmgEffect", &BasicAttribute::dmgEffect},
      {"dodge", &BasicAttribute::dodge},
      {"energyMax", &BasicAttribute::energyMax},
      {"focus", &BasicAttribute::focus},
      {"healEffect", &BasicAttribute::healEffect},
      {"hitRating", &BasicAttribute::hitRating},
      {"holyDamage", &BasicAttribute::holyDamage},
      {"hpMax", &BasicAttribute::hpMax},
      {"mAtk", &BasicAttribute::mAtk},
      {"mDmg", &BasicAttribute::mDmg},
      {"mPen", &BasicAttribute::mPen},
      {"pAtk", &BasicAttribute::pAtk},
      {"pDmg", &BasicAttribute::pDmg},
      {"pPen", &BasicAttribute::pPen},
      {"poisonDamage", &BasicAttribute::poisonDamage},
      {"recovery", &BasicAttribute::recovery},
      {"resistant", &BasicAttribute::resistant},
      {"silence", &BasicAttribute::silence},
      {"speed", &BasicAttribute::speed},
      {"toughness", &BasicAttribute::toughness},
      {"vampire", &BasicAttribute::vampire},
      {"vertigo", &BasicAttribute::vertigo},
  };
  return m;
}

// a < b in the order std::string compares (bytes as unsigned), the first bytes compared first.
bool before(const std::string& a, const std::string& b) {
  if (!a.empty() && !b.empty() && a[0] != b[0])
    return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
  return a < b;
}

void readArray(const json& source, const char* key, std::array<double, 5>& out) {
  auto it = source.find(key);
  if (it == source.end() || !it->is_array()) return;
  for (std::size_t i = 0; i < out.size() && i < it->size(); ++i)
    if (jf::isNum((*it)[i])) out[i] = jf::num((*it)[i]);
}

void readOptional(const json& source, const char* key, std::optional<double>& out) {
  auto it = source.find(key);
  if (it != source.end() && jf::isNum(*it)) out = jf::num(*it);
}

}  // namespace

BasicAttribute BasicAttribute::create(const json& source) {
  BasicAttribute a;
  if (!source.is_object()) return a;
  // The record's keys and the known names are both in ascending order: one walk over the two
  // finds every known field the record has (the record's unknown keys are passed over).
  const auto& known = members();
  std::size_t k = 0;
  for (auto it = source.begin(); it != source.end(); ++it) {
    const std::string& key = it.key();
    while (k < known.size() && before(known[k].first, key)) ++k;
    if (k < known.size() && known[k].first == key) {
      if (it->is_number()) a.*(known[k].second) = it->get<double>();
      else if (jf::isNum(*it)) a.*(known[k].second) = jf::num(*it);
      continue;
    }
    if (key.size() == 10 && key == "elementAtk") readArray(source, "elementAtk", a.elementAtk);
    else if (key.size() == 10 && key == "elementDef") readArray(source, "elementDef", a.elementDef);
    else if (key == "angerTime") readOptional(source, "angerTime", a.angerTime);
    else if (key == "isSeal") readOptional(source, "isSeal", a.isSeal);
    else if (key == "apRecovery") readOptional(source, "apRecovery", a.apRecovery);
  }
  return a;
}

const std::vector<std::string>& BasicAttribute::numericFields() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& m : members()) n.push_back(m.first);
    return n;
  }();
  return names;
}

double* BasicAttribute::field(std::string_view name) {
  // The names are in ascending order.
  const auto& m = members();
  auto it = std::lower_bound(m.begin(), m.end(), name,
                             [](const std::pair<std::string, Member>& e, std::string_view n) { return e.first < n; });
  return it != m.end() && it->first == name ? &(this->*(it->second)) : nullptr;
}

const double* BasicAttribute::field(std::string_view name) const {
  return const_cast<BasicAttribute*>(this)->field(name);
}

json BasicAttribute::toJson() const {
  json out = json::object();
  for (const auto& [name, member] : members()) out[name] = jf::number(this->*member);
  json atk = json::array(), def = json::array();
  for (double v : elementAtk) atk.push_back(jf::number(v));
  for (double v : elementDef) def.push_back(jf::number(v));
  out["elementAtk"] = std::move(atk);
  out["elementDef"] = std::move(def);
  if (angerTime) out["angerTime"] = jf::number(*angerTime);
  if (isSeal) out["isSeal"] = jf::number(*isSeal);
  if (apRecovery) out["apRecovery"] = jf::number(*apRecovery);
  return out;
}
