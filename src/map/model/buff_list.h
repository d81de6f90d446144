// A fighter's buff list: the buff records (JSON, as handlers and screens read them) in
// ascending priority, each with the type id it was added with, and the buff type table's
// names resolved once per loaded table to small codes. The fighter's status checks ask the
// list for a code and compare whole numbers; no record key is looked up and no type name is
// compared per check.
//
// A record's type is read when it joins the list (push_back, insert): its `buffType` is not
// to be changed in place afterwards (handlers hand a changed copy to another fighter instead).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

/// The buff type names the combat core asks about by name (BuffType's names).
enum class BuffCode : std::uint8_t {
  None = 0,
  AddApDmg,
  AddHpDmg,
  ApNoDmg,
  Bleed,
  Burn,
  CannotHeal,
  Chaos,
  Charge,
  ChargeHit,
  DmgLink,
  DmgSuck,
  Frozen,
  HpNoDmg,
  HpUp,
  Intervene,
  Invisible,
  NoBuff,
  NoDebuff,
  Paralysis,
  Poison,
  Revive,
  Seal,
  Shield,
  Silent,
  Stun,
  Taunt,
  mMark,
  pMark,
};

/// A type row's kind (`errorState`).
enum class BuffKind : std::uint8_t { Other = 0, Buff, Debuff, Dot };

/// The type table read once: per whole-number type id its name, code and kind. Rebuilt when the
/// table's dictionary is another one (a reload); the table is loaded when it is not.
class BuffTypeIndex {
 public:
  /// Highest type id kept (larger ids are looked up in the table itself).
  static constexpr int kMaxId = 4096;

  struct Type {
    bool present = false;
    BuffCode code = BuffCode::None;
    BuffKind kind = BuffKind::Other;
    std::string name;
    /// isLoopDisplayBuff of the row's `exprDesc`.
    bool loop = false;
    int offset = 10;
  };

  /// The index of the type table as it stands now.
  static const BuffTypeIndex& current();
  /// The code of a type name (None for a name the core does not ask about).
  static BuffCode codeOfName(std::string_view name);

  /// The row of a type id, or nullptr when the table has none (or the id is out of range).
  const Type* type(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= types_.size() || !types_[static_cast<std::size_t>(id)].present)
      return nullptr;
    return &types_[static_cast<std::size_t>(id)];
  }
  BuffCode codeOf(int id) const {
    const Type* t = type(id);
    return t ? t->code : BuffCode::None;
  }
  BuffKind kindOf(int id) const {
    const Type* t = type(id);
    return t ? t->kind : BuffKind::Other;
  }
  /// Changes with every rebuild (what is cached per index is made again); 0 before the first.
  std::uint64_t generation() const { return generation_; }
  std::size_t size() const { return types_.size(); }

 private:
  std::shared_ptr<const nlohmann::json> dictionary_;
  std::vector<Type> types_;
  std::uint64_t generation_ = 0;
  friend struct BuffTypeIndexBuilder;
};

/// The type id a record names as the index keeps it: a whole number from 0 to kMaxId, else -1
/// (the record's type is then looked up in the table by its `buffType` as written).
int buffRecordTypeId(const nlohmann::json& buff);

/// The value of a record's key, or nullptr (also for a record that is not an object): what
/// find gives, found by a walk of the record's keys in their order that compares a key in full
/// only when its first byte is the one sought (a record holds a handful of keys; a larger object
/// is searched as a tree).
const nlohmann::json* buffFieldOf(const nlohmann::json& record, const std::string& key);
nlohmann::json* buffFieldOf(nlohmann::json& record, const std::string& key);

class BuffList {
 public:
  using json = nlohmann::json;
  using value_type = json;
  using iterator = std::vector<json>::iterator;
  using const_iterator = std::vector<json>::const_iterator;

  BuffList() = default;
  BuffList(const BuffList&) = default;
  BuffList(BuffList&&) noexcept = default;
  BuffList& operator=(const BuffList&) = default;
  BuffList& operator=(BuffList&&) noexcept = default;
  ~BuffList();

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  iterator begin() { return records_.begin(); }
  iterator end() { return records_.end(); }
  const_iterator begin() const { return records_.begin(); }
  const_iterator end() const { return records_.end(); }
  json& operator[](std::size_t i) { return records_[i]; }
  const json& operator[](std::size_t i) const { return records_[i]; }
  json& front() { return records_.front(); }
  json& back() { return records_.back(); }

  void push_back(json buff);
  iterator insert(const_iterator at, json buff);
  iterator erase(const_iterator at);
  void clear();

  /// The type id the record at place i (0-based) joined with (buffRecordTypeId).
  int typeIdAt(std::size_t i) const { return ids_[i]; }
  /// The code of the record at place i (0-based) in the index given.
  BuffCode codeAt(std::size_t i, const BuffTypeIndex& index) const;
  /// 1-based place of the first record of that code, or 0.
  int find(BuffCode code) const;
  int find(BuffCode code, const BuffTypeIndex& index) const {
    // A code the summary made in this index does not hold is answered here.
    if (unkeyed_ == 0 && summary_.generation != 0 && summary_.generation == index.generation() &&
        summary_.index == &index && (summary_.codes & bitOf(code)) == 0)
      return 0;
    return findWalking(code, index);
  }
  bool holds(BuffCode code) const { return !records_.empty() && find(code) != 0; }

 private:
  // The codes the list's records hold in one index (a bit per code), so that a check for a code
  // no record holds answers without a walk. It is made from the type ids the records joined with
  // (what find compares) at the first check after the list changed or when the index is another
  // one or rebuilt (a reload).
  // Records whose type is not a kept id name their type through the table at each check, so while
  // the list holds one the summary is not used.
  struct Summary {
    const BuffTypeIndex* index = nullptr;
    std::uint64_t generation = 0;  // 0: not made
    std::uint64_t codes = 0;
  };
  static std::uint64_t bitOf(BuffCode code) { return std::uint64_t{1} << static_cast<unsigned>(code); }
  void joined(int id);
  int findWalking(BuffCode code, const BuffTypeIndex& index) const;
  const Summary& summaryIn(const BuffTypeIndex& index) const;

  std::vector<json> records_;
  std::vector<int> ids_;
  std::size_t unkeyed_ = 0;  // records whose id is -1
  mutable Summary summary_;
};
