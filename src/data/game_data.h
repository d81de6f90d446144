// The data root of the logged-in player: owns the login reply and every model built from it,
// from init() until the next init()/purge(). Models hold the reply's own tables, so a change
// through one model is seen by all. Getters give nullptr before init(); a model handed out
// before a rebuild stays valid (and keeps the old reply alive).
#pragma once

#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

class PlayerModel;
class TaskSystemModel;
class WeaponsDepotModel;
class ClothDepotModel;
class OffHandDepotModel;
class ToyDepotModel;
class PassiveDepotModel;
class FarmModel;
class WorkShopModel;
class NormalItemDepotModel;
class ShopModel;
class ItemDebirsDepotModel;
class SkillDebirsDepotModel;
class RoleDebirsDepotModel;
class MakeFormulaDepotModel;
class TaskItemDepotModel;
class EquipmentDepotModel;
class ValuablesDepotModel;
class PropDepotModel;
class RuneDepotModel;
class MaterialDepotModel;
class BaptizeStonesDepotModel;
class AmuletsDepotModel;
class ArmorsDepotModel;
class CartBagModel;
class CartFightersModel;
class RolesModel;
class TrainingModel;
class CartMapModel;
class roomModel;
class CardModel;
class InteractiveEffectModel;
class techModel;
class GuideModel;
class AttendantsModel;
class OthersDepotModel;
class WeaponMouldsDepotModel;
class GemsDepotModel;
class CollectTaskSystemModel;
class PluginChannel;
struct PluginSettings;

class GameData {
 public:
  static GameData& getInstance();

  /// Builds every model over the current PLAYER_DATA (the one shared reply: the models hold
  /// its tables, so PLAYER_DATA's readers see every change made through a model). A reply that
  /// is not an object is refused with false and leaves the data root as it was.
  bool init();
  /// Stores the reply in PLAYER_DATA and builds every model over it (as init()). A reply that
  /// is not an object is refused and PLAYER_DATA is left as it was.
  bool init(nlohmann::json loginReply);
  /// The same as init(): every model is made again over the current PLAYER_DATA.
  bool purge();
  /// The login reply the models are built on (null before init).
  std::shared_ptr<nlohmann::json> playerData() const { return reply_; }
  /// Drops every model (back to the state before the first init).
  void clear();

  std::shared_ptr<PlayerModel> getPlayer() const { return player; }
  std::shared_ptr<TaskSystemModel> getTask() const { return tasks; }
  std::shared_ptr<WeaponsDepotModel> getWeapons() const { return weapons; }
  std::shared_ptr<ClothDepotModel> getCloth() const { return clothes; }
  std::shared_ptr<OffHandDepotModel> getOffHand() const { return offHands; }
  std::shared_ptr<ToyDepotModel> getToy() const { return toys; }
  std::shared_ptr<PassiveDepotModel> getPassive() const { return passives; }
  std::shared_ptr<FarmModel> getFarm() const { return farm; }
  std::shared_ptr<WorkShopModel> getWorkShop() const { return workShop; }
  std::shared_ptr<NormalItemDepotModel> getNormalItem() const { return NormalItemModel; }
  std::shared_ptr<ShopModel> getShop() const { return shopModel; }
  std::shared_ptr<ItemDebirsDepotModel> getItemDebirs() const { return ItemDebirsDepotModel_; }
  std::shared_ptr<SkillDebirsDepotModel> getSkillDebirs() const { return SkillDebirsDepotModel_; }
  std::shared_ptr<RoleDebirsDepotModel> getRoleDebirs() const { return RoleDebirsDepotModel_; }
  std::shared_ptr<MakeFormulaDepotModel> getMakeFormula() const { return MakeFormulaDepotModel_; }
  std::shared_ptr<TaskItemDepotModel> getTaskItem() const { return TaskItemDepotModel_; }
  std::shared_ptr<EquipmentDepotModel> getEquipmentDepot() const { return EquipmentDepot; }
  std::shared_ptr<ValuablesDepotModel> getValuablesDepot() const { return ValuablesDepot; }
  std::shared_ptr<PropDepotModel> getPropDepot() const { return propDepot; }
  std::shared_ptr<RuneDepotModel> getRunes() const { return runeDepot; }
  std::shared_ptr<MaterialDepotModel> getMaterial() const { return materialDepot; }
  std::shared_ptr<BaptizeStonesDepotModel> getBaptizeStone() const { return baptizeStone; }
  std::shared_ptr<AmuletsDepotModel> getAmulets() const { return amulets; }
  std::shared_ptr<ArmorsDepotModel> getArmors() const { return armors; }
  std::shared_ptr<CartBagModel> getCartBag() const { return cartBag; }
  std::shared_ptr<CartFightersModel> getCartFighters() const { return cartFighters; }
  std::shared_ptr<RolesModel> getRoles() const { return roles; }
  std::shared_ptr<TrainingModel> getTraining() const { return training; }
  std::shared_ptr<CartMapModel> getCartMap() const { return CartMap; }
  std::shared_ptr<roomModel> getRoom() const { return RoomModel; }
  std::shared_ptr<CardModel> getCard() const { return card; }
  std::shared_ptr<InteractiveEffectModel> getInteractiveEffect() const { return interactive_effect; }
  std::shared_ptr<techModel> getTech() const { return tech; }
  std::shared_ptr<GuideModel> getGuide() const { return guide; }
  /// Made on first request over the reply's `attendants` (not by init).
  std::shared_ptr<AttendantsModel> getAttendants();
  /// Made on first request over the reply's `otherProps`.
  std::shared_ptr<OthersDepotModel> getOtherProps();
  /// Made on first request over the reply's `weaponMoulds`.
  std::shared_ptr<WeaponMouldsDepotModel> getWeaponMoulds();
  /// Made on first request over the reply's `gems` (gem id -> count; {} when absent).
  std::shared_ptr<GemsDepotModel> getGems();
  /// The collection-task model: init never makes one (nullptr until the task hall sets it).
  std::shared_ptr<CollectTaskSystemModel> getCollectTask() const { return collectTasks; }
  void setCollectTask(std::shared_ptr<CollectTaskSystemModel> model) { collectTasks = std::move(model); }

  /// Creates the channel SDK bridge and holds it (it also becomes PluginChannel::shared());
  /// nothing is made while IS_USE_PLUGIN is off.
  void initPlugin(const PluginSettings& settings);
  /// The bridge: the one initPlugin made, else the bridge start-up shared; always nullptr
  /// while IS_USE_PLUGIN is off (the development setting).
  std::shared_ptr<PluginChannel> getPlugin() const;

  /// Timer handles that the arena and the shop's collection hall keep here between screens;
  /// the data root itself does nothing with them (0: none).
  std::uint64_t fiveMinReduce = 0;
  std::uint64_t itemMinReduce = 0;

 private:
  GameData() = default;
  std::shared_ptr<nlohmann::json> reply_;

  std::shared_ptr<PlayerModel> player;
  std::shared_ptr<TaskSystemModel> tasks;
  std::shared_ptr<WeaponsDepotModel> weapons;
  std::shared_ptr<ClothDepotModel> clothes;
  std::shared_ptr<OffHandDepotModel> offHands;
  std::shared_ptr<ToyDepotModel> toys;
  std::shared_ptr<PassiveDepotModel> passives;
  std::shared_ptr<FarmModel> farm;
  std::shared_ptr<WorkShopModel> workShop;
  std::shared_ptr<NormalItemDepotModel> NormalItemModel;
  std::shared_ptr<ShopModel> shopModel;
  std::shared_ptr<ItemDebirsDepotModel> ItemDebirsDepotModel_;
  std::shared_ptr<SkillDebirsDepotModel> SkillDebirsDepotModel_;
  std::shared_ptr<RoleDebirsDepotModel> RoleDebirsDepotModel_;
  std::shared_ptr<MakeFormulaDepotModel> MakeFormulaDepotModel_;
  std::shared_ptr<TaskItemDepotModel> TaskItemDepotModel_;
  std::shared_ptr<EquipmentDepotModel> EquipmentDepot;
  std::shared_ptr<ValuablesDepotModel> ValuablesDepot;
  std::shared_ptr<PropDepotModel> propDepot;
  std::shared_ptr<RuneDepotModel> runeDepot;
  std::shared_ptr<MaterialDepotModel> materialDepot;
  std::shared_ptr<BaptizeStonesDepotModel> baptizeStone;
  std::shared_ptr<AmuletsDepotModel> amulets;
  std::shared_ptr<ArmorsDepotModel> armors;
  std::shared_ptr<CartBagModel> cartBag;
  std::shared_ptr<CartFightersModel> cartFighters;
  std::shared_ptr<RolesModel> roles;
  std::shared_ptr<TrainingModel> training;
  std::shared_ptr<CartMapModel> CartMap;
  std::shared_ptr<roomModel> RoomModel;
  std::shared_ptr<CardModel> card;
  std::shared_ptr<InteractiveEffectModel> interactive_effect;
  std::shared_ptr<techModel> tech;
  std::shared_ptr<GuideModel> guide;
  std::shared_ptr<AttendantsModel> attendants;
  std::shared_ptr<OthersDepotModel> otherProps;
  std::shared_ptr<WeaponMouldsDepotModel> weaponMoulds;
  std::shared_ptr<GemsDepotModel> gems;
  std::shared_ptr<CollectTaskSystemModel> collectTasks;
  std::shared_ptr<PluginChannel> PluginChannel_;
};
