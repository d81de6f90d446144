/*
 * Builds a JSON object from a point record, where each kind of field has its own sign of being
 * unset: an empty optional, a null JSON value, or an empty string or list.
 */
#include "map/model/map_point.h"

using nlohmann::json;

json MapPoint::toJson() const {
  json j = json::object();
  if (partType) j["partType"] = *partType;
  if (sameEventPointID) j["sameEventPointID"] = *sameEventPointID;
  // Grid coordinates start at 1, so 0 can mean unset.
  if (x != 0) j["x"] = x;
  if (y != 0) j["y"] = y;
  if (!itemValue.is_null()) j["itemValue"] = itemValue;
  if (!partMonsterTeam.empty()) j["partMonsterTeam"] = partMonsterTeam;
  // A plain bool has no unset state, so partType decides; a typed point therefore writes false
  // here, and EventTile is written even when 0.
  if (partType) j["partIsExit"] = partIsExit;
  if (!locationTag.is_null()) j["locationTag"] = locationTag;
  if (!activeItem.is_null()) j["activeItem"] = activeItem;
  if (pointVariety) j["pointVariety"] = *pointVariety;
  if (partType) j["EventTile"] = EventTile;
  if (isEnable) j["isEnable"] = *isEnable;
  if (!path.empty()) {
    json p = json::array();
    for (const MapStep& s : path) p.push_back({{"x", s.x}, {"y", s.y}});
    j["path"] = std::move(p);
  }
  if (!lv.is_null()) j["lv"] = lv;
  if (isNeedEnhance) j["isNeedEnhance"] = *isNeedEnhance;
  if (curPathIndex) j["curPathIndex"] = *curPathIndex;
  if (countToDisapear) j["countToDisapear"] = *countToDisapear;
  if (bombScope) j["bombScope"] = *bombScope;
  if (!side.empty()) j["side"] = side;
  if (isLockNightField) j["isLockNightField"] = *isLockNightField;
  if (isOpenDoor) j["isOpenDoor"] = *isOpenDoor;
  if (isTellServerBattleFinish) j["isTellServerBattleFinish"] = *isTellServerBattleFinish;
  if (!master.is_null()) j["master"] = master;
  return j;
}
