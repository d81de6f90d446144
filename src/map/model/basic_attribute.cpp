/*
 * Converts attribute records between JSON and a struct, and gives access to the numeric fields by
 * name. One sorted table pairs each numeric name with its member pointer, and name lookup, the
 * list of names and JSON output all draw on it. A range index built from that table at compile
 * time narrows a lookup to the names that share a first byte. Reading walks the source's keys
 * rather than the table, so whatever the source lacks keeps its default.
 */
#include "map/model/basic_attribute.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "data/json_fields.h"

using nlohmann::json;

namespace {

using Member = double BasicAttribute::*;
using Entry = std::pair<std::string_view, Member>;

// The numeric fields by name, in ascending order of their names.
constexpr std::array<Entry, 30> kMembers{{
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
}};

// Per first byte of a name, the range [first, last) of kMembers whose names begin with it (the
// names are in order, so those are side by side).
struct FirstByteRanges {
  // An unused byte keeps 0 in both arrays, which is an empty range.
  std::array<std::uint8_t, 256> first{};
  std::array<std::uint8_t, 256> last{};
};

// Walks the table backwards: the first hit for a byte fixes its end, and later hits keep lowering
// its start. For 'h', healEffect to hpMax sit at 12 to 15, giving first 12 and last 16. Because i
// + 1 is at least 1, a 0 in last can only mean "not set yet".
constexpr FirstByteRanges kRanges = [] {
  FirstByteRanges r;
  for (std::size_t i = kMembers.size(); i-- > 0;) {
    const auto b = static_cast<unsigned char>(kMembers[i].first[0]);
    if (r.last[b] == 0) r.last[b] = static_cast<std::uint8_t>(i + 1);
    r.first[b] = static_cast<std::uint8_t>(i);
  }
  return r;
}();

// The member of a numeric field's name, or nullptr.
Member memberOf(std::string_view name) {
  // Needed before name[0] is read, since an empty view has no first byte.
  if (name.empty()) return nullptr;
  const auto b = static_cast<unsigned char>(name[0]);
  for (std::size_t i = kRanges.first[b]; i < kRanges.last[b]; ++i)
    if (kMembers[i].first == name) return kMembers[i].second;
  return nullptr;
}

// Works entry by entry: a non-numeric entry leaves its slot as it was, a short list leaves the
// tail, and entries past the fifth are ignored.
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
  // Covers the default null argument too; get_ref below would throw on anything but an object.
  if (!source.is_object()) return a;
  // Each of the record's keys is looked up by its first byte among the few names that share
  // it; keys the record does not know are passed over.
  for (const auto& [key, value] : source.get_ref<const json::object_t&>()) {
    if (const Member m = memberOf(key)) {
      if (value.is_number()) a.*m = value.get<double>();
      else if (jf::isNum(value)) a.*m = jf::num(value);
      // A known name whose value is not numeric also ends here, with its default kept.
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
  // Built once on the first call, so the returned reference stays valid for later callers.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& m : kMembers) n.emplace_back(m.first);
    return n;
  }();
  return names;
}

double* BasicAttribute::field(std::string_view name) {
  const Member m = memberOf(name);
  return m ? &(this->*m) : nullptr;
}

// Casting const away is harmless here, as the other overload only forms a pointer and writes
// nothing.
const double* BasicAttribute::field(std::string_view name) const {
  return const_cast<BasicAttribute*>(this)->field(name);
}

json BasicAttribute::toJson() const {
  json out = json::object();
  for (const auto& [name, member] : kMembers) out[std::string(name)] = jf::number(this->*member);
  json atk = json::array(), def = json::array();
  for (double v : elementAtk) atk.push_back(jf::number(v));
  for (double v : elementDef) def.push_back(jf::number(v));
  out["elementAtk"] = std::move(atk);
  out["elementDef"] = std::move(def);
  // An unset optional gets no key, so create() on this output leaves it unset again instead of
  // turning it into 0.
  if (angerTime) out["angerTime"] = jf::number(*angerTime);
  if (isSeal) out["isSeal"] = jf::number(*isSeal);
  if (apRecovery) out["apRecovery"] = jf::number(*apRecovery);
  return out;
}
