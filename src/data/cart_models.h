// Team slots of the main mode (the reply's `taskPosition`, shared), the cart's prop bag and
// the cart's durability counters.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

class CartFightersModel {
 public:
  using json = nlohmann::json;
  explicit CartFightersModel(json& taskPosition);
  json& drivers;
  void AddFighterOnPos(const json& place, const json& heroId);
  void delFighterByPos(const json& place);
  /// The hero id in the place, nullopt when the place has no entry.
  std::optional<json> getFighterIDByPos(const json& place) const;
  void changedTwoFighters(const json& a, const json& b);
  void changedFightersPos(const json& heroId, const json& place) { AddFighterOnPos(place, heroId); }
  json& getAllFighters() { return drivers; }
};

class CartBagModel {
 public:
  using json = nlohmann::json;
  json bagList = json::object();
  long long limit = 0;
  long long count = 0;
  /// Fills the bag from the reply's `taskBackpack` (prop ids) with the player's counts.
  void initData();
  /// The bag becomes: id -> copy of the prop row with `count` (ids without a row are skipped).
  void commitData(const json& counts);
  /// Lowers the entry's count (removed at exactly 0); nullopt when the bag lacks the id.
  std::optional<bool> del(const json& id, long long amount);
  long long getTypeCount();
  long long getLimit() const { return limit; }
  json getList() const { return bagList; }
};

class CartMapModel {
 public:
  long long maxDuration = 10, curDuration = 10, costPerGrid = 1, force = 0, dragforce = 0;
  double actionSpeed = 1;
  bool isAutoCollection = false;
  nlohmann::json CartMapBuffList = nlohmann::json::array();
  long long CartMapLv = 1;
  bool CostDuration(long long amount);
  void recoverDuration(std::optional<long long> amount = std::nullopt);
};
