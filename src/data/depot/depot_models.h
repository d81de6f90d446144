// The player's items, one depot per kind, each over its login-reply table (shared, changed in
// place after the server accepted a grant, sale or use), and DepotManager, which finds the
// depot of an item id. Completed entries handed out are copies (table row + the entry).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "data/conf/abstract_conf.h"
#include "data/constants.h"

/// Base of the depots whose entries are counts (item id text -> number held).
class AbstractDepotModel {
 public:
  using json = nlohmann::json;
  AbstractDepotModel();                      // over an empty map of its own
  explicit AbstractDepotModel(json& table);  // over a reply table (made {} when malformed)
  virtual ~AbstractDepotModel() = default;
  AbstractDepotModel(const AbstractDepotModel&) = delete;
  AbstractDepotModel& operator=(const AbstractDepotModel&) = delete;

  /// Adds count (default 1) up to DEPOT_STACK_MAX_COUNT; returns what did not fit (0 if all did).
  virtual long long add(const json& id, long long count = 1);
  /// Takes count when held (an entry reaching 0 is removed); false and no change otherwise.
  virtual bool del(const json& id, long long count = 1);
  long long getCountById(const json& id) const;
  std::size_t getTypeCount() const;
  virtual void initData() {}
  void sell(const json&) {}

  /// id -> copy of the table row with `count` (ids without a row are left out).
  json getList() const;
  /// The completed entry of one id (count 0 when not held); null when the table lacks it.
  json getItem(const json& id) const;
  long long getItemCount(const json& id) const { return getCountById(id); }
  /// Takes n leaving an entry of 0 in place; false when fewer are held.
  bool delItem(const json& id, long long n);
  /// Entries held across the stackable depots (DepotManager::getDepotCount of group 1).
  static long long getDepotCount();

 protected:
  /// The table that completes entries (fresh, unloaded), or nullptr.
  virtual std::unique_ptr<AbstractConf> table() const { return nullptr; }

 private:
  json own_ = json::object();

 public:
  json& list;
};

class PropDepotModel : public AbstractDepotModel {
 public:
  using AbstractDepotModel::AbstractDepotModel;
  /// The prop row's `limit` when held, -1 when not.
  long long getPropLimitById(const json& id) const;
  /// Replaces the depot's entries with a copy of `map` (written into the shared table).
  void commitData(const json& map);

 protected:
  std::unique_ptr<AbstractConf> table() const override;
};

class MaterialDepotModel : public AbstractDepotModel {
 public:
  using AbstractDepotModel::AbstractDepotModel;
 protected:
  std::unique_ptr<AbstractConf> table() const override;
};

class BaptizeStonesDepotModel : public AbstractDepotModel {
 public:
  using AbstractDepotModel::AbstractDepotModel;
 protected:
  std::unique_ptr<AbstractConf> table() const override;
};

class OthersDepotModel : public AbstractDepotModel {
 public:
  using AbstractDepotModel::AbstractDepotModel;
  /// Count under the key exactly as given (a number matches nothing).
  std::optional<long long> getOtherById(const json& id) const;
  /// Sum of all counts.
  long long getCount() const;
 protected:
  std::unique_ptr<AbstractConf> table() const override;
};

class WeaponMouldsDepotModel : public AbstractDepotModel {
 public:
  using AbstractDepotModel::AbstractDepotModel;
  /// Held moulds with a row in that class's mould table: id -> row + count.
  json getList(const json& weaponClass) const;
  std::size_t getCount() const { return getTypeCount(); }
};

/// Count depots without the stack limit of the base (normal items) or over shared tables.
class NormalItemDepotModel : public AbstractDepotModel {
 public:
  using AbstractDepotModel::AbstractDepotModel;
  long long add(const json& id, long long count = 1) override;  // no limit; returns 0
  json& getAllNormalItems() { return list; }
 protected:
  std::unique_ptr<AbstractConf> table() const override;
};

#define TW_COUNT_DEPOT(Name)                                               \
  class Name : public AbstractDepotModel {                                 \
   public:                                                                 \
    using AbstractDepotModel::AbstractDepotModel;                          \
   protected:                                                              \
    std::unique_ptr<AbstractConf> table() const override;                  \
  };
TW_COUNT_DEPOT(ItemDebirsDepotModel)
TW_COUNT_DEPOT(MakeFormulaDepotModel)
TW_COUNT_DEPOT(RoleDebirsDepotModel)
TW_COUNT_DEPOT(SkillDebirsDepotModel)
TW_COUNT_DEPOT(TaskItemDepotModel)
#undef TW_COUNT_DEPOT

/// Gems by gem id (count entries over the reply's `gems`), completed from the gem table of
/// the id's weapon class.
class GemsDepotModel : public AbstractDepotModel {
 public:
  using AbstractDepotModel::AbstractDepotModel;
  json getList() const;
};

class RuneDepotModel : public AbstractDepotModel {
 public:
  using AbstractDepotModel::AbstractDepotModel;
  json getList() const;
  bool isRuneIndepot(const json& id) const;
  json getRuneInfoById(const json& id) const;
  /// A new rune {type, id, lv 0, exp 0}; replaces the counting add.
  void add(const json& type, const json& id);
  void addNewRune(const json& record);
  /// Removes the rune; replaces the counting del.
  void del(const json& id);
  void addEnhanceLv(const json& id);
  void strengthenRune(const json& id, const json& exp, const json& level);
  std::size_t getCount() const { return getTypeCount(); }
  /// Runes held of one rune type.
  long long getCountByType(const json& type) const;
};

/// Equipment depots: equipment key -> {equipmentId, eqProperty, rareRank, eqLevel, isUsedById}.
class EquipDepotModel {
 public:
  using json = nlohmann::json;
  enum class Kind { Weapon, OffHand, Cloth, Toy };
  EquipDepotModel(json& table, Kind kind);
  virtual ~EquipDepotModel() = default;
  json& list;
  Kind kind() const { return kind_; }

  static json getRolePropertyTable();
  /// key -> row of the piece's equipmentId with the piece's values over it (rows missing: left out).
  json getList() const;
  bool isHave(const json& key) const;
  /// The completed piece, null when not held ({} when its row is missing).
  json getInfoById(const json& key) const;
  /// Stores a new piece under key made from its row and the record's values; true.
  bool add(const json& key, const json& record, const json& extra = nullptr);
  void del(const json& key);
  std::size_t getCount() const { return list.size(); }
  /// Pieces held with that equipmentId and the highest eqLevel among them.
  std::pair<long long, long long> getCountAndMaxLvById(const json& equipmentId) const;

 private:
  json complete(const json& piece) const;
  Kind kind_;
};

class WeaponsDepotModel : public EquipDepotModel {
 public:
  explicit WeaponsDepotModel(json& t) : EquipDepotModel(t, Kind::Weapon) {}
  bool isHaveWeapon(const json& k) const { return isHave(k); }
  json getWeaponInfoById(const json& k) const { return getInfoById(k); }
};
class OffHandDepotModel : public EquipDepotModel {
 public:
  explicit OffHandDepotModel(json& t) : EquipDepotModel(t, Kind::OffHand) {}
  bool isHaveOffHand(const json& k) const { return isHave(k); }
  json getOffHandInfoById(const json& k) const { return getInfoById(k); }
};
class ClothDepotModel : public EquipDepotModel {
 public:
  explicit ClothDepotModel(json& t) : EquipDepotModel(t, Kind::Cloth) {}
  bool isHaveCloth(const json& k) const { return isHave(k); }
  json getClothInfoById(const json& k) const { return getInfoById(k); }
};
class ToyDepotModel : public EquipDepotModel {
 public:
  explicit ToyDepotModel(json& t) : EquipDepotModel(t, Kind::Toy) {}
  bool isHaveToy(const json& k) const { return isHave(k); }
  json getToyInfoById(const json& k) const { return getInfoById(k); }
};

/// Amulets by type text: {type, lv, starLv, rareRank, baptizeProperties, gems}.
class AmuletsDepotModel {
 public:
  using json = nlohmann::json;
  explicit AmuletsDepotModel(json& table);
  json& list;
  static json getElementAtkTable();
  static int getClassIdByAmuletType(const json& type);
  json getList(const json& weaponClass) const;
  bool isAmuletIndepot(const json& type) const;
  /// starLv, or nullopt when not held.
  std::optional<long long> getAmuletStarLv(const json& type) const;
  json getAmuletInfoById(const json& weaponClass, const json& type) const;
  /// A new amulet; a duplicate becomes materials through DepotManager. Returns false for a
  /// duplicate or an unknown type.
  bool add(const json& typeOrRecord);
  void addNewAmulet(const json& record);
  void del(const json& type);
  void addEnhanceLv(const json& type);
  void addAdvancedStarLv(const json& type);
  void setAmuletAdvancedStarLv(const json& type, long long level);
  void addAttributeByZF(const json& type, const std::string& property, double delta);
  std::size_t getCount() const { return list.size(); }

 private:
  json complete(const json& amulet, const json& row) const;
};

/// Armour pieces by id text: {id, type, lv, baptizeProperties, prefixId}.
class ArmorsDepotModel {
 public:
  using json = nlohmann::json;
  explicit ArmorsDepotModel(json& table);
  json& list;
  json getList() const;
  /// Pieces of one kind (ITEM_TYPE_OFFWEAPON/CLOTHES/TOY by type band); {} for other kinds.
  json getListByType(int kind) const;
  bool isarmorIndepot(const json& id) const;
  json getArmorInfoById(const json& id) const;
  void add(const json& type, const json& id);
  void addNewArmor(const json& record);
  void del(const json& id);
  void addEnhanceLv(const json& id);
  void remakeArmor(const json& record);
  void XLArmor(const json& id, const json& deltas);
  std::size_t getCount() const { return list.size(); }
  /// Pieces held of one armour type.
  long long getCountByType(const json& type) const;
};

/// One of the six armour kinds of the blacksmith's tables (heavy or light helmets, clothes,
/// trousers): a view over the reply's `armors` holding the pieces whose `type` has a row in
/// the kind's table. getList: key -> that row with the piece's id, type, lv,
/// baptizeProperties and prefixId written over it.
class ArmorKindDepotModel {
 public:
  using json = nlohmann::json;
  virtual ~ArmorKindDepotModel() = default;
  json getList() const;
  /// Whether the kind's table has a row for the armour type.
  bool holdsType(const json& type) const;
  virtual int itemType() const = 0;

 protected:
  virtual std::unique_ptr<AbstractConf> table() const = 0;
};

#define TW_ARMOR_KIND(Name, Conf, Type)                                        \
  class Name : public ArmorKindDepotModel {                                   \
   public:                                                                    \
    static std::unique_ptr<Name> create() { return std::make_unique<Name>(); } \
    int itemType() const override { return Type; }                            \
   protected:                                                                 \
    std::unique_ptr<AbstractConf> table() const override;                     \
  };
TW_ARMOR_KIND(HeavyHelmetsDepotModel, HeavyHelmetsConf, ITEM_TYPE_HEAVYHELMETS)
TW_ARMOR_KIND(HeavyClothesDepotModel, HeavyClothesConf, ITEM_TYPE_HEAVYCLOTHES)
TW_ARMOR_KIND(HeavyTrouserDepotModel, HeavyTrouserConf, ITEM_TYPE_HEAVYTROUSER)
TW_ARMOR_KIND(LightHelmetsDepotModel, LightHelmetsConf, ITEM_TYPE_LIGHTHELMETS)
TW_ARMOR_KIND(LightClothesDepotModel, LightClothesConf, ITEM_TYPE_LIGHTCLOTHES)
TW_ARMOR_KIND(LightTrouserDepotModel, LightTrouserConf, ITEM_TYPE_LIGHTTROUSER)
#undef TW_ARMOR_KIND

/// Passive skills owned: skill id text -> id.
class PassiveDepotModel {
 public:
  using json = nlohmann::json;
  explicit PassiveDepotModel(json& table);
  json& list;
  json getList() const;
  bool isHavePassive(const json& id) const;
  json getPassiveInfoById(const json& id) const;
  bool add(const json& id, const json& extra = nullptr);
  std::size_t getCount() const { return list.size(); }
};

/// Ordered lists of the equipment for the depot screens (a view, no table of its own).
class EquipmentDepotModel {
 public:
  using json = nlohmann::json;
  /// Weapons by class 1..8, each weapon once (by the class of its row), largest id first
  /// within a class; pieces whose row names no class come last. Tagged itemType.
  json getWeaponList() const;
  /// The same list ordered by `type` within each class.
  json getList() const;
  /// The pieces of the six armour kinds, kind by kind (heavy helmets, heavy clothes, heavy
  /// trousers, light helmets, light clothes, light trousers), each kind largest id first and
  /// tagged with its itemType.
  json getArmorList() const;
  /// Entries held across the equipment depots (DepotManager::getDepotCount of group 3).
  static long long getDepotCount();
};

/// The other valuables, completed and tagged (a view).
class ValuablesDepotModel {
 public:
  using json = nlohmann::json;
  json getList() const;
  /// Entries held in the other valuables (DepotManager::getDepotCount of group 4).
  static long long getDepotCount();
};

/// Outcome of DepotManager::add: whether a depot took the grant, and what did not fit.
struct DepotGrant {
  bool routed = false;
  long long overflow = 0;
};

/// Finds the depot of an item id (ids compared as numbers) in the data root's models.
class DepotManager {
 public:
  using json = nlohmann::json;
  enum class Depot {
    None, Weapons, OffHands, Clothes, Toys, ItemDebris, SkillDebris, RoleDebris, MakeFormula,
    Passives, TaskItems, NormalItems, Materials, Props, BaptizeStones, Amulets, Runes, Armors,
    Gems, Others
  };
  /// Groups of getDepotCount.
  static constexpr int kGroupStackable = 1, kGroupEquipment = 3, kGroupValuables = 4;
  static DepotManager& getInstance();
  /// The depot an id belongs to (equipment by its row's varietyNum). Before the bands: the
  /// skill and experience waters (and any id of the other-valuables table) go to the other
  /// valuables, rune ids (a row in the rune table, 40001..40999) to the runes, armour ids (a
  /// row in the armour table or in one of the six armour kinds' tables, 50000..52999, the
  /// general resources 50001..50004 excepted) to the armour, gem ids (a row in the gem table
  /// of their class, 70000..79999) to the gems.
  static Depot getDepotById(const json& id);
  /// Hands a grant to its depot: (item id, count) for counted kinds, (piece key, record) for
  /// equipment; runes and armour by (type id, count) make that many new pieces (or take a
  /// piece record with its `id`). Nothing is dropped silently: an id without a depot gives
  /// routed=false, a stack that is full reports the overflow (both are also printed).
  static DepotGrant add(const json& id, const json& countOrRecord = 1, const json& extra = nullptr);
  /// Entries held in a group of depots: 1 the stackable kinds, 3 the equipment (weapons,
  /// off-hand, clothes, toys, armour, runes, amulets), 4 the other valuables; 0 otherwise.
  static long long getDepotCount(int group);
  /// Number held of the id in its depot, 0 when none.
  static long long getCountById(const json& id);
  /// Removes count of the id from its depot; false when not held or no depot.
  static bool del(const json& id, long long count = 1);
  /// ITEM_TYPE_ value of the id's kind, ITEM_TYPE_NONE when none.
  static int getDepotTypeById(const json& id);
  /// Removes a sold equipment piece (weapon, off-hand, clothes or toy type) by its key.
  static bool delEQU(int itemType, const json& key);
};
