// The map points that change the map or the squad without an event screen, as the scene plays
// them: door notices, the taunt firecracker, mines, the organ switch and door, the fragile
// floor, pressure plates, the spring and the transformation switch. The decisions are the
// rules' (map/model/map_mechanisms.h); here they are drawn and sent.
#include <string>

#include "core/net_wrappers.h"
#include "core/skeleton_helpers.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "map/model/map_mechanisms.h"
#include "map/model/map_step_rules.h"
#include "map/model/world_tick_rules.h"
#include "map/scene/map_scene.h"
#include "map/scene/map_scene_hooks.h"
#include "map/scene/map_scene_refs.h"
#include "map/scene/map_ui_layer.h"
#include "run/card_main_layer.h"
#include "platform/render/label.h"
#include "platform/render/sprite.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/skeleton/skeleton_animation.h"
#include "ui/common_dialogs.h"
#include "ui/kindly_reminder_layer.h"

using json = nlohmann::json;

namespace {

using mapscene::stillRunning;
using mapscene::weakOf;

// The confirm callback is empty: the dialog just informs. If it cannot be created, no notice
// appears.
void showNotice(MapScene& scene, const std::string& text) {
  if (auto dialog = CommonAlertDialogLayer::create("提示", text, [] {}, "确 定", "取 消")) scene.addChild(dialog, 10000);
}

}  // namespace

// True means the type belongs here, including the cases where nothing happens (a spent mine, a
// point off the map). False means a missing point or grid, or another type.
bool MapScene::handleMechanismPoint(const MapPointPtr& point) {
  if (!point || !MAPRANDOM) return false;
  const int type = point->partType.value_or(0);
  const GridPos g{point->x, point->y};
  // Cells are reached by the point's coordinates, so branches that index the grid with g test this
  // first. Grid coordinates count from 1 and tiles from 0; toTile converts, so point (5, 8) is
  // tile (4, 7).
  const bool onMap = MapGrid::inBounds(g);
  // The reference below needs an object that outlives the expression when no tile table is loaded.
  static const json kNoTiles = json::object();
  const json& tiles = EventTileTable ? *EventTileTable : kNoTiles;

  switch (type) {
    case MAP_POINT_TYPE_BEFIRE_WALL:
    case MAP_POINT_TYPE_BEELECTRIC_WALL:
    case MAP_POINT_TYPE_ORGANDOOR:
      // An open organ door and any door without a notice do nothing.
      if (auto text = mechanisms::doorNotice(*point)) showNotice(*this, *text);
      return true;

    case MAP_POINT_TYPE_TAUNT_FIRECRACKER: {
      if (!onMap) return true;
      MapCell& cell = MAPRANDOM->at(g);
      // The rules change the cell and return the lit bomb. Without one, nothing is queued or
      // redrawn.
      if (auto bomb = mechanisms::lightFirecracker(point, cell, tiles)) {
        taunt_info.push_back(*bomb);
        createTileToMazeLayer(MapLayerName::event, toTile(g), cell.islock);
      }
      return true;
    }

    case MAP_POINT_TYPE_ICEMINE:
    case MAP_POINT_TYPE_NORMALMINE:
    case MAP_POINT_TYPE_ELECTRICMINE: {
      if (!onMap || !mechanisms::mineGoesOff(*point)) return true;
      const TilePos t = toTile(g);
      // Stays false when the blast cannot be shown. Then no listener would ever clear
      // isPlaySkillAnimation, so it must not be set for this blast.
      bool blasting = false;
      if (mazeLayer) {
        auto blast = tw::SkeletonAnimation::createWithFiles("anim/baozha.json", "anim/baozha.atlas", 1.f);
        if (blast && blast->hasAnimation("animation")) {
          blasting = true;
          tw::Vec2 at = tileToPosition(t);
          at.x += TILE_WIDTH / 2.f;
          at.y += TILE_FLOOR_THICKNESS;
          blast->setPosition(at);
          blast->setAnimation(0, "animation", false);
          std::weak_ptr<MapScene> weak = weakOf(*this);
          // A plain pointer is enough because the listeners live inside the node they act on. A
          // shared one stored there would keep the node alive for good.
          tw::SkeletonAnimation* raw = blast.get();
          // Both the end event and the completion may call this; the second call repeats the same
          // two assignments and changes nothing. The scene is held weakly because the blast can
          // end after it.
          auto over = [weak, raw]() {
            raw->setVisible(false);
            if (auto s = weak.lock()) s->isPlaySkillAnimation = false;
          };
          blast->setEventListener([over](int, const std::string&, const tw::SkeletonEvent& e) {
            if (e.name.find("end") != std::string::npos) over();
          });
          // An animation without its end event still lets the map go on.
          blast->setCompleteListener([over](int, const std::string&, int) { over(); });
          mazeLayer->addChild(blast, 100000);
        }
      }
      // The blast strikes whoever stands on the mine's cell (target kind 1, a unit); the hit
      // counts a round.
      json skill = mechanisms::mineSkill(*point);
      useSkill(SKILL_BOMB, skill, t, SKILL_TARGET_UNIT, false, false);
      // The map waits for the blast's end.
      if (blasting) isPlaySkillAnimation = true;
      // A bomb still waiting on this cell is taken out of the list, so it cannot go off there a
      // second time.
      mechanisms::dropPendingBombAt(taunt_info, g);
      // The blast's hit holds isInBattle under its own ticket until its last stage.
      if (!hitsInFlight.active() && !mainRoleBeAttack) isInBattle = false;
      refreshToUnsuedPoint(g);
      return true;
    }

    case MAP_POINT_TYPE_ORGANSWITCH: {
      // A switch without the flag counts as disabled, so it does nothing.
      if (!point->isEnable.value_or(false)) return true;
      if (onMap) refreshToUnsuedPoint(g);
      const auto door = mechanisms::useOrganSwitch(*MAPRANDOM, *point, tiles);
      // A door under fog is opened in the data but not drawn, so the cell does not show through
      // the fog.
      if (door.opened && !door.fogged) {
        if (const auto cell = mechanisms::organDoorCell(*point))
          createTileToMazeLayer(MapLayerName::event, *cell, false);
      }
      KindlyReminderLayer::show(mechanisms::kDoorOpenedToast);
      return true;
    }

    case MAP_POINT_TYPE_FRAGILE_FLOOR: {
      if (!onMap) return true;
      MapCell& cell = MAPRANDOM->at(g);
      // The rules report whether the floor changed; an unchanged one is not redrawn.
      if (mechanisms::breakFragileFloor(*point, cell, tiles)) createTileToMazeLayer(MapLayerName::event, toTile(g), cell.islock);
      return true;
    }

    case MAP_POINT_TYPE_STEPON_ICE_FLOOR:
    case MAP_POINT_TYPE_STEPON_FIRE_FLOOR:
    case MAP_POINT_TYPE_STEPON_ELECTRIC_FLOOR: {
      if (!onMap) return true;
      // An armed plate waits for its traps: a second trigger would stack labels and traps.
      if (mechanisms::plateArmed(*point, trapCountdownPoint)) return true;
      // The countdown is hung on the cell's event node, and the traps of the plate are queued next
      // to it.
      createtrapCountdown(cellNode(toTile(g), MapLayerName::event), *point, mechanisms::kPlateCount);
      for (TrapRecord& trap : pressurePlateTraps(*point)) traps.push_back(std::move(trap));
      return true;
    }

    case MAP_POINT_TYPE_SPRING: {
      if (!MainRole) return true;
      std::optional<TilePos> previous;
      if (!playerMoveHistory.empty()) previous = playerMoveHistory.front();
      const auto candidates = mechanisms::springCandidates(ROLEPOSITION, previous);
      // With no cell to land on, the squad stays and no cloud is added.
      if (candidates.empty()) return true;
      // The name "mount" marks the cloud, so a squad that still has one does not get a second.
      if (!MainRole->getChildByName("mount")) {
        auto cloud = tw::Sprite::create("ui/common/cloud.png");
        int z = 0;
        tw::Vec2 at{TILE_WIDTH / 2.f, 0};
        // The cloud is placed relative to the figure: 50 above its position and one z-step behind
        // it. If the figure has z 3, the cloud gets 2. Without a figure, the defaults above apply.
        if (auto* ren = MainRole->getChildByName("ren")) {
          z = ren->getLocalZOrder();
          at = ren->getPosition();
        }
        cloud->setPosition(at.x, at.y + 50);
        MainRole->addChild(cloud, z - 1, "mount");
      }
      MapMoveParams jump;
      jump.from_pos = ROLEPOSITION;
      jump.to_pos = candidates;
      jump.time = 0.5;
      CommonMove("left", toGrid(ROLEPOSITION), MOVE_TYPE_JUMP, jump);
      return true;
    }

    case MAP_POINT_TYPE_SWITCH: {
      std::weak_ptr<MapScene> weak = weakOf(*this);
      // The parameter is a reference to the caller's pointer. This copy keeps the point alive
      // until the reply.
      const MapPointPtr p = point;
      netRequest_EventPoint(json(MAP_POINT_TYPE_SWITCH), p->itemValue, json(), json(),
                            p->sameEventPointID ? json(*p->sameEventPointID) : json(),
                            [weak, p](const json&, bool ok) {
                              // A refused request leaves squad, figure and point as they were.
                              if (!ok) return;
                              if (auto s = stillRunning(weak)) s->applyTransformation(*p);
                            });
      return true;
    }
    default: return false;
  }
}

// Runs after the server has agreed. It changes the squad's figures first, then the display and the
// cell, and last the figure on the map, so a missing or refused figure name still leaves the
// transformation itself in force.
void MapScene::applyTransformation(const MapPoint& point) {
  if (!manager || !manager->leftTeam) return;
  Team& squad = *manager->leftTeam;
  RoleInitAttrsConf roles;
  TransferFactorConf factors;
  AllCardsConf cards;
  roles.load();
  factors.load();
  cards.load();
  const json* roleRow = roles.get(ConfId(point.itemValue));
  const json* factorRow = factors.get(ConfId(mechanisms::transferFactorKey(TASK_ID)));
  const json* cardRow = point.activeItem.is_null() ? nullptr : cards.get(ConfId(point.activeItem));
  // roleRow points into the table, which is unloaded below, while the figure's name is read after
  // that. Hence the copy.
  const json role = roleRow ? *roleRow : json();
  if (!mechanisms::transformSquad(squad, roleRow, factorRow, cardRow)) return;
  roles.unload();
  factors.unload();
  cards.unload();

  // The card bag recomputes its grid bonuses; the display shows the new figures.
  if (newUILayer && newUILayer->card_main_layer) newUILayer->card_main_layer->updateAllCardsAdditiveAttribute();
  // Comes after the bonuses are recomputed, so the display does not show the squad without them.
  if (newUILayer) newUILayer->refreshTeamData(squad);
  const GridPos g{point.x, point.y};
  if (MapGrid::inBounds(g)) refreshToUnsuedPoint(g);

  const std::string name = jf::textAt(role, "spineName");
  if (!MainRole || name.empty()) return;
  // The name becomes part of a file path, so it must pass the path check. A refused name is
  // recorded and the old figure stays.
  if (!MapScene_isPlainPath(name)) {
    refusedPaths.push_back(name);
    return;
  }
  replaceMainRoleFigure(name);
}

void MapScene::replaceMainRoleFigure(const std::string& name) {
  if (!MainRole) return;
  // The new figure is made before the old one is removed, so a failed load leaves the squad
  // visible.
  auto fresh = tw::SkeletonAnimation::createWithFiles(mapPoseDataFile("anim/" + name + ".json"), "anim/" + name + ".atlas", 1.f);
  if (!fresh) return;
  // The pose is a pair: the horizontal scale that turns the figure and the name of its idle
  // animation. An unknown direction counts as left-down.
  const auto pose = idlePoseOf(getCurrentMainRoleDirection().value_or(DIRECTION.LEFT_DOWN));
  fresh->setScaleX(static_cast<float>(pose.first));
  fresh->setAnimation(0, pose.second, true);
  tw::Vec2 at{TILE_WIDTH / 2.f, 256 / 2.f - 60};
  int z = 0;
  // The new figure takes over position and z-order, which must be read before the old one is
  // removed. It also takes the name "ren", by which the spring and the transfer find the figure.
  if (auto* old = MainRole->getChildByName("ren")) {
    at = old->getPosition();
    z = old->getLocalZOrder();
    MainRole->removeChild(old);
  }
  fresh->setPosition(at);
  MainRole->addChild(fresh, z, "ren");
}
