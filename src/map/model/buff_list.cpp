/*
 * Resolves buff type ids to small codes and lets a buff list answer from its stored ids whether it
 * holds a given code. Joining and removing keep records_ and ids_ in step place by place, count
 * the records without a usable id in unkeyed_, and mark the summary as not made. A check takes the
 * index from BuffTypeIndex::current(), consults the summary's bits and walks the list only if the
 * code may be there. A rebuilt index has a new generation, so a summary made under the old one is
 * no longer used.
 */
#include "map/model/buff_list.h"

#include <array>
#include <charconv>
#include <cstring>
#include <utility>

#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "map/model/buff_library.h"
#include "map/model/json_release.h"

using nlohmann::json;

namespace {

struct NamedCode {
  std::string_view name;
  BuffCode code;
};

// The array size is written out, so a further code needs the count raised as well. bitOf shifts a
// 64-bit one by the code, so code values must stay below 64.
constexpr std::array<NamedCode, 28> kCodes = {{
    {BuffType::AddApDmg, BuffCode::AddApDmg},     {BuffType::AddHpDmg, BuffCode::AddHpDmg},
    {BuffType::ApNoDmg, BuffCode::ApNoDmg},       {BuffType::Bleed, BuffCode::Bleed},
    {BuffType::Burn, BuffCode::Burn},             {BuffType::CannotHeal, BuffCode::CannotHeal},
    {BuffType::Chaos, BuffCode::Chaos},           {BuffType::Charge, BuffCode::Charge},
    {BuffType::ChargeHit, BuffCode::ChargeHit},   {BuffType::DmgLink, BuffCode::DmgLink},
    {BuffType::DmgSuck, BuffCode::DmgSuck},       {BuffType::Frozen, BuffCode::Frozen},
    {BuffType::HpNoDmg, BuffCode::HpNoDmg},       {BuffType::HpUp, BuffCode::HpUp},
    {BuffType::Intervene, BuffCode::Intervene},   {BuffType::Invisible, BuffCode::Invisible},
    {BuffType::NoBuff, BuffCode::NoBuff},         {BuffType::NoDebuff, BuffCode::NoDebuff},
    {BuffType::Paralysis, BuffCode::Paralysis},   {BuffType::Poison, BuffCode::Poison},
    {BuffType::Revive, BuffCode::Revive},         {BuffType::Seal, BuffCode::Seal},
    {BuffType::Shield, BuffCode::Shield},         {BuffType::Silent, BuffCode::Silent},
    {BuffType::Stun, BuffCode::Stun},             {BuffType::Taunt, BuffCode::Taunt},
    {BuffType::mMark, BuffCode::mMark},           {BuffType::pMark, BuffCode::pMark},
}};

BuffKind kindOfText(const std::string& kind) {
  if (kind == "buff") return BuffKind::Buff;
  if (kind == "debuff") return BuffKind::Debuff;
  if (kind == "dot") return BuffKind::Dot;
  return BuffKind::Other;
}

// A dictionary key that is a whole number as ConfId writes one (no sign, no leading zero).
int wholeKey(const std::string& key) {
  // Five characters cannot overflow an int and are enough for ids up to kMaxId. "07" is refused,
  // so it cannot take the slot of "7".
  if (key.empty() || key.size() > 5 || (key.size() > 1 && key[0] == '0')) return -1;
  int v = 0;
  const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), v);
  if (ec != std::errc() || end != key.data() + key.size()) return -1;
  return v;
}

}  // namespace

struct BuffTypeIndexBuilder {
  static void build(BuffTypeIndex& index, std::shared_ptr<const json> dictionary) {
    index.types_.clear();
    ++index.generation_;
    index.dictionary_ = std::move(dictionary);
    if (!index.dictionary_ || !index.dictionary_->is_object()) return;
    for (const auto& [key, row] : index.dictionary_->items()) {
      const int id = wholeKey(key);
      if (id < 0 || id > BuffTypeIndex::kMaxId) continue;
      // Slots between ids keep `present` false, which type() answers as no row: ids 3 and 7 alone
      // give 8 slots, 6 of them empty. Growing comes before the reference below is taken, since a
      // resize can move the elements.
      if (static_cast<std::size_t>(id) >= index.types_.size()) index.types_.resize(static_cast<std::size_t>(id) + 1);
      BuffTypeIndex::Type& t = index.types_[static_cast<std::size_t>(id)];
      t.present = true;
      t.name = row.is_object() ? jf::textAt(row, "name") : std::string();
      t.code = BuffTypeIndex::codeOfName(t.name);
      t.kind = kindOfText(row.is_object() ? jf::textAt(row, "errorState") : std::string());
      const std::string desc = row.is_object() ? jf::textAt(row, "exprDesc") : std::string();
      t.loop = desc.find("循环特效") != std::string::npos;
      t.offset = desc.find("下") != std::string::npos ? -10 : 10;
    }
  }
};

const BuffTypeIndex& BuffTypeIndex::current() {
  static BuffTypeIndex index;
  BuffTypeConf& table = BuffTypeConf::shared();
  if (!table.isLoaded()) table.load();
  const json* raw = table.isLoaded() ? table.dictionaryPtr() : nullptr;
  // The index shares ownership of the dictionary it was built from, so a newly loaded one cannot
  // reuse that address and pass for the old.
  if (raw != index.dictionary_.get() || (!raw && !index.types_.empty()))
    BuffTypeIndexBuilder::build(index, raw ? table.dictionary() : nullptr);
  return index;
}

BuffCode BuffTypeIndex::codeOfName(std::string_view name) {
  for (const NamedCode& c : kCodes)
    if (c.name == name) return c.code;
  return BuffCode::None;
}

const json* buffFieldOf(const json& record, const std::string& key) {
  if (!record.is_object()) return nullptr;
  const auto& o = record.get_ref<const json::object_t&>();
  if (o.size() > 12 || key.empty()) {
    auto it = o.find(key);
    return it == o.end() ? nullptr : &it->second;
  }
  const auto first = static_cast<unsigned char>(key[0]);
  for (const auto& [k, v] : o) {
    // Keys are in byte order: those sharing the first byte are together.
    const auto c = k.empty() ? 0 : static_cast<unsigned int>(static_cast<unsigned char>(k[0]));
    if (c < first) continue;
    // With "counter" sought, "buffType" is passed over, "const" fails on its length and "counter"
    // matches; without a match, the first key starting with "d" or later ends the walk.
    if (c > first) break;
    if (k.size() == key.size() && std::memcmp(k.data(), key.data(), key.size()) == 0) return &v;
  }
  return nullptr;
}

json* buffFieldOf(json& record, const std::string& key) {
  return const_cast<json*>(buffFieldOf(static_cast<const json&>(record), key));
}

int buffRecordTypeId(const json& buff) {
  static const std::string kBuffType = "buffType";
  const json* it = buffFieldOf(buff, kBuffType);
  if (!it || !it->is_number_integer()) return -1;
  const long long id = it->get<long long>();
  return id >= 0 && id <= BuffTypeIndex::kMaxId ? static_cast<int>(id) : -1;
}

BuffList::~BuffList() {
  // The records go with their nested values taken apart directly.
  for (json& record : records_) releaseNested(record);
}

// Has to follow each insertion: with the old summary still standing, find could answer 0 for a
// code only the new record has.
void BuffList::joined(int id) {
  if (id < 0) ++unkeyed_;
  summary_.generation = 0;
}

void BuffList::push_back(json buff) {
  const int id = buffRecordTypeId(buff);
  ids_.push_back(id);
  records_.push_back(std::move(buff));
  joined(id);
}

BuffList::iterator BuffList::insert(const_iterator at, json buff) {
  // The offset is taken while `at` is still valid; the insertion into records_ may invalidate it.
  const auto place = at - records_.cbegin();
  const int id = buffRecordTypeId(buff);
  ids_.insert(ids_.begin() + place, id);
  auto it = records_.insert(at, std::move(buff));
  joined(id);
  return it;
}

BuffList::iterator BuffList::erase(const_iterator at) {
  const auto place = at - records_.cbegin();
  // Once the last record without a usable id leaves, the summary can be used again.
  if (ids_[static_cast<std::size_t>(place)] < 0) --unkeyed_;
  ids_.erase(ids_.begin() + place);
  summary_.generation = 0;
  return records_.erase(at);
}

void BuffList::clear() {
  records_.clear();
  ids_.clear();
  unkeyed_ = 0;
  summary_ = Summary{};
}

// Records coded Bleed (4) and Burn (5) set 16 + 32 = 48; Chaos (7) asks for 128, 48 & 128 is 0,
// and no walk is needed. While the index has never been built its generation is 0, which reads as
// not made, so the codes are gathered anew at each call.
const BuffList::Summary& BuffList::summaryIn(const BuffTypeIndex& index) const {
  if (summary_.generation != 0 && summary_.generation == index.generation() && summary_.index == &index)
    return summary_;
  summary_.index = &index;
  summary_.generation = index.generation();
  summary_.codes = 0;
  for (const int id : ids_)
    if (id >= 0) summary_.codes |= bitOf(index.codeOf(id));
  return summary_;
}

BuffCode BuffList::codeAt(std::size_t i, const BuffTypeIndex& index) const {
  const int id = ids_[i];
  if (id >= 0) return index.codeOf(id);
  return BuffTypeIndex::codeOfName(getBuffTypeName(records_[i]));
}

int BuffList::findWalking(BuffCode code, const BuffTypeIndex& index) const {
  // unkeyed_ is tested first because the summary leaves out records with id -1; with one in the
  // list, a missing bit proves nothing.
  if (unkeyed_ == 0 && (summaryIn(index).codes & bitOf(code)) == 0) return 0;
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (codeAt(i, index) == code) return static_cast<int>(i) + 1;
  return 0;
}

int BuffList::find(BuffCode code) const {
  // An empty list is answered before current(), which could otherwise load the type table.
  if (records_.empty()) return 0;
  return find(code, BuffTypeIndex::current());
}
