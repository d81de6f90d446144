/*
 * Holds the root of the player's data: one login reply kept as shared JSON, and the models built
 * over its tables. init stores the reply and builds most models at once, while four depots and
 * lists wait for their first getter call. Models refer into the reply instead of owning their
 * tables, so keepAlive ties the reply's lifetime to theirs. Rebuilding replaces the models, and
 * those with running updates are stopped first. clear drops everything the root holds.
 */
#include "data/game_data.h"

#include <cstdio>

#include "core/global_vars.h"
#include "core/sdk_bridge.h"
#include "data/attendants_model.h"
#include "data/cart_models.h"
#include "data/collect_task_system_model.h"
#include "data/depot/depot_models.h"
#include "data/json_fields.h"
#include "data/login_reply.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "data/training_model.h"
#include "economy/shop_model.h"
#include "heroes/farm_model.h"
#include "heroes/progress_models.h"
#include "heroes/workshop_model.h"
#include "map/model/card_model.h"
#include "map/model/interactive_effect_model.h"
#include "map/model/room_model.h"
#include "run/task_system_model.h"
#include "ui/guide_model.h"

using nlohmann::json;

GameData& GameData::getInstance() {
  static GameData g;
  return g;
}

namespace {

// The model, owning a share of the reply it refers into: a screen that holds an old model
// keeps that model's tables valid after the data root is rebuilt.
template <class T>
std::shared_ptr<T> keepAlive(const std::shared_ptr<json>& reply, std::shared_ptr<T> model) {
  // Taken before the move, which leaves model empty.
  T* raw = model.get();
  // Pair members are destroyed in reverse order, so the model goes first and the reply it refers
  // into is still there during its destructor.
  auto both = std::make_shared<std::pair<std::shared_ptr<json>, std::shared_ptr<T>>>(reply, std::move(model));
  // The aliasing constructor: the result points at the model but counts references on the pair, so
  // one surviving pointer keeps both alive.
  return std::shared_ptr<T>(std::move(both), raw);
}

}  // namespace

bool GameData::init(json loginReply) {
  // Checked before PLAYER_DATA is replaced, so a bad reply leaves the earlier data and models as
  // they were.
  if (!loginReply.is_object()) {
    std::fprintf(stderr, "Login reply is not an object: player data not built\n");
    return false;
  }
  PLAYER_DATA = std::move(loginReply);
  return init();
}

// Rebuilds the models from the reply already in PLAYER_DATA; no new data is fetched.
bool GameData::purge() { return init(); }

bool GameData::init() {
  std::shared_ptr<json> r = PLAYER_DATA.share();
  // Nothing has been assigned yet, so a failure here keeps the previous models in place.
  if (!r || !r->is_object()) {
    std::fprintf(stderr, "Login reply is not an object: player data not built\n");
    return false;
  }
  // Kept for the getters below, which build their models later from the same document as the ones
  // built here.
  reply_ = r;
  json& d = *r;
  auto keep = [&r](auto model) { return keepAlive(r, std::move(model)); };
  // These are references into the reply, not copies, so the models given them share its tables.
  // Several depots below work on the one spareParts object.
  json& equipment = jf::slot(d, "equipment", json::object());
  json& backpack = jf::slot(d, "backpack", json::object());
  json& spareParts = jf::slot(d, "spareParts", json::object());

  player = PlayerModel::create(r);
  tasks = keep(std::make_shared<TaskSystemModel>(jf::slot(d, "mission", json::object())));
  tasks->loadHallState(d);
  weapons = keep(std::make_shared<WeaponsDepotModel>(jf::slot(equipment, "weapon", json::object())));
  clothes = keep(std::make_shared<ClothDepotModel>(jf::slot(equipment, "cloth", json::object())));
  offHands = keep(std::make_shared<OffHandDepotModel>(jf::slot(equipment, "offHand", json::object())));
  toys = keep(std::make_shared<ToyDepotModel>(jf::slot(equipment, "toy", json::object())));
  passives = keep(std::make_shared<PassiveDepotModel>(jf::slot(d, "skills", json::object())));
  // A rebuilt data root makes a new manor model: the one it replaces polls no more.
  if (farm) farm->stopListen();
  farm = keep(FarmModel::create(jf::slot(d, "resourceFarm", json::object())));
  workShop = keep(std::make_shared<WorkShopModel>(jf::slot(d, "workShop", json::object())));
  NormalItemModel = keep(std::make_shared<NormalItemDepotModel>(backpack));
  shopModel = ShopModel::create();
  ItemDebirsDepotModel_ = keep(std::make_shared<ItemDebirsDepotModel>(jf::slot(backpack, "ItemDebirs", json::object())));
  SkillDebirsDepotModel_ = keep(std::make_shared<SkillDebirsDepotModel>(spareParts));
  RoleDebirsDepotModel_ = keep(std::make_shared<RoleDebirsDepotModel>(spareParts));
  MakeFormulaDepotModel_ = keep(std::make_shared<MakeFormulaDepotModel>(spareParts));
  TaskItemDepotModel_ = keep(std::make_shared<TaskItemDepotModel>(spareParts));
  // Models created without a table from the reply need no keepAlive.
  EquipmentDepot = std::make_shared<EquipmentDepotModel>();
  ValuablesDepot = std::make_shared<ValuablesDepotModel>();
  propDepot = keep(std::make_shared<PropDepotModel>(jf::slot(d, "props", json::object())));
  runeDepot = keep(std::make_shared<RuneDepotModel>(jf::slot(d, "runes", json::object())));
  materialDepot = keep(std::make_shared<MaterialDepotModel>(jf::slot(d, "materials", json::object())));
  baptizeStone = keep(std::make_shared<BaptizeStonesDepotModel>(jf::slot(d, "baptizeStones", json::object())));
  amulets = keep(std::make_shared<AmuletsDepotModel>(jf::slot(d, "amulets", json::object())));
  armors = keep(std::make_shared<ArmorsDepotModel>(jf::slot(d, "armors", json::object())));
  cartBag = std::make_shared<CartBagModel>();
  cartFighters = keep(std::make_shared<CartFightersModel>(jf::slot(d, "taskPosition", json::object())));
  roles = keep(std::make_shared<RolesModel>(jf::slot(d, "roles", json::object())));
  // The server's clock against the device's, from the login reply, before any countdown reads it.
  if (player->getLoginServerTime() > 0) player->TDOA = player->getLoginServerTime() / 1000.0 - GameNotice::now();
  roles->keepRunningCollectTaskFCs();
  // Screens may still hold the old model, so replacing the pointer might not destroy it; its time
  // updates must be stopped explicitly.
  if (collectTasks) collectTasks->closeTasksTimeUpdate();
  // Built from roles->roles, so the roles model has to exist by now.
  collectTasks = keep(std::make_shared<CollectTaskSystemModel>(roles->roles));
  training = std::make_shared<TrainingModel>();
  CartMap = std::make_shared<CartMapModel>();
  RoomModel = std::make_shared<roomModel>(50);
  card = std::make_shared<CardModel>();
  interactive_effect = std::make_shared<InteractiveEffectModel>();
  tech = keep(std::make_shared<techModel>(jf::slot(d, "tech", json::object()), jf::get(d, "point", json(0))));
  guide = std::make_shared<GuideModel>(jf::wholeAt(d, "guideId", 0));
  // Drops the models built on demand. Otherwise their getters would go on returning ones tied to
  // the previous reply, as they build only when the pointer is empty.
  attendants.reset();
  otherProps.reset();
  weaponMoulds.reset();
  gems.reset();
  return true;
}

void GameData::clear() {
  // Both updates are stopped before the pointers are dropped, since another holder could keep
  // these models alive after the reset.
  if (farm) farm->stopListen();
  if (collectTasks) collectTasks->closeTasksTimeUpdate();
  *this = GameData();
}

void GameData::initPlugin(const PluginSettings& settings) {
  if (!IS_USE_PLUGIN) return;
  PluginChannel_ = PluginChannel::create(settings);
  PluginChannel::setShared(PluginChannel_);
}

std::shared_ptr<PluginChannel> GameData::getPlugin() const {
  if (!IS_USE_PLUGIN) return nullptr;
  // The root's own channel comes first. When there is none, the shared one is used, which
  // initPlugin sets to the same channel.
  return PluginChannel_ ? PluginChannel_ : PluginChannel::shared();
}

// Built on the first call and then reused until init or clear drops it. Before a successful init,
// or after clear, there is no reply to build from and the result is null.
std::shared_ptr<AttendantsModel> GameData::getAttendants() {
  if (!attendants && reply_) {
    auto r = reply_;
    auto m = std::make_shared<AttendantsModel>(jf::slot(*r, "attendants", json::object()));
    attendants = keepAlive(r, m);
  }
  return attendants;
}

// Follows the same on-demand pattern as getAttendants, over the reply's otherProps table; callers
// must be ready for null.
std::shared_ptr<OthersDepotModel> GameData::getOtherProps() {
  if (!otherProps && reply_) {
    auto r = reply_;
    auto m = std::make_shared<OthersDepotModel>(jf::slot(*r, "otherProps", json::object()));
    otherProps = keepAlive(r, m);
  }
  return otherProps;
}

// A pointer obtained here before a rebuild stays usable but shows the old reply's moulds, so ask
// again after init.
std::shared_ptr<WeaponMouldsDepotModel> GameData::getWeaponMoulds() {
  if (!weaponMoulds && reply_) {
    auto r = reply_;
    auto m = std::make_shared<WeaponMouldsDepotModel>(jf::slot(*r, "weaponMoulds", json::object()));
    weaponMoulds = keepAlive(r, m);
  }
  return weaponMoulds;
}

std::shared_ptr<GemsDepotModel> GameData::getGems() {
  if (!gems && reply_) {
    auto r = reply_;
    // The model refers into the reply's own gems table, hence the keepAlive on the next line.
    auto m = std::make_shared<GemsDepotModel>(jf::slot(*r, "gems", json::object()));
    gems = keepAlive(r, m);
  }
  return gems;
}
