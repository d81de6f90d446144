// The formation screen of every mode: heroes tapped or dragged from the strip onto four slot
// cards, lifted from a card onto another or off the cards, the summed fighting capacity, each
// card's skill sequence editor, and the start button's commit in the mode's own way. One
// factory per mode fills the scene from that mode's stored slots; the caller pushes it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "formation/formation_items.h"
#include "formation/formation_rules.h"
#include "platform/scene/node.h"
#include "ui/guide_model.h"

namespace tw {
class EventListenerTouchOneByOne;
struct Touch;
}  // namespace tw
namespace tw::ui {
class Button;
class GridList;
class ImageView;
class Text;
class Widget;
}  // namespace tw::ui

class DramaDialogue;

class FormationScene : public tw::Scene {
 public:
  using json = nlohmann::json;
  static constexpr int TYPE_PVE = formation::TYPE_PVE;
  static constexpr int TYPE_PVE_INMAP = formation::TYPE_PVE_INMAP;
  static constexpr int TYPE_PVP_ATTACK = formation::TYPE_PVP_ATTACK;
  static constexpr int TYPE_PVP_DEFENCE = formation::TYPE_PVP_DEFENCE;
  static constexpr int TYPE_COLOSSEUM = formation::TYPE_COLOSSEUM;
  static constexpr int TYPE_ENDLESS = formation::TYPE_ENDLESS;
  static constexpr int TYPE_ENDLESS_INMAP = formation::TYPE_ENDLESS_INMAP;
  static constexpr int TYPE_FIGHTSKILL = formation::TYPE_FIGHTSKILL;
  static constexpr int TYPE_PVE_LIMIT = formation::TYPE_PVE_LIMIT;
  static constexpr int TYPE_PVE_SELF = formation::TYPE_PVE_SELF;
  static constexpr int DRAG_MODE_NONE = formation::DRAG_MODE_NONE;
  static constexpr int DRAG_MODE_ROLE = formation::DRAG_MODE_ROLE;
  static constexpr int DRAG_MODE_HEAD = formation::DRAG_MODE_HEAD;
  static constexpr const char* kLayout = "ui/formation_scene_2.json";
  static constexpr const char* kRoleLayout = "ui/formation_role_layer.json";
  static constexpr const char* kEmptyToast = "别逗了，一个喵都不上阵打个毛毛球呀";

  /// (success, working slots, role records or null: the hot-spring and fight-skills commits
  /// hand the records, the others none).
  using OkCallback = std::function<void(bool, const json& slots, const json* roleData)>;

  static std::shared_ptr<FormationScene> createPVE(int taskType, OkCallback cb = {});
  static std::shared_ptr<FormationScene> createPVELimit(const json& limit, OkCallback cb = {});
  static std::shared_ptr<FormationScene> createPVESelf(OkCallback cb = {});
  static std::shared_ptr<FormationScene> createPVEInMap(OkCallback cb = {});
  static std::shared_ptr<FormationScene> createPVPAttack(OkCallback cb = {});
  static std::shared_ptr<FormationScene> createPVPDefence(OkCallback cb = {});
  static std::shared_ptr<FormationScene> createColosseum(OkCallback cb = {});
  static std::shared_ptr<FormationScene> createFightSkillsMatch(const json& roles, OkCallback cb = {});

  void init();
  void updateFc();
  void showSkillMatchLayer(RoleRecord record);
  int getPositionByRoleId(long long id) const;
  int getCurLeftRolePos() const;
  int getRolePositionByLocation(tw::Vec2 world) const;
  void addNewDragRole(RoleRecord record, tw::Vec2 p);
  void changeDragPosition(tw::Vec2 p);
  void removeDragRole();
  /// A flying picture of the record from `from` to `to` (0.1 s move, 0.1 s pause), then `then`.
  void moveDragToPosition(RoleRecord record, tw::Vec2 from, tw::Vec2 to, std::function<void()> then);
  void showBag(bool use);
  void showTask_4();
  void showTask_5();
  void showTask_9();
  void showTask_11();
  void showMask1();

  bool checkBeforeCommit();
  void getFiveRole();
  void commitPVEData();
  void commitPVESelfData();
  void commitPVEInMapData();
  void commitPVPAttackData();
  void commitPVPDefenceData();
  void commitColosseumData();
  void commitFightSkillData();
  void onBack();
  void onStart();

  /// The role records as one table (role id text -> record).
  json roleTable() const;
  RoleRecord record(long long id) const;

  int sceneType = TYPE_PVE;
  std::optional<int> taskType;
  OkCallback okCallback;
  json formationData = json::object();
  std::map<std::string, RoleRecord> roleData;
  std::map<std::string, FormationHeadItem*> roleHeadItems;
  std::vector<FormationRoleItem*> roleAnimLayers;
  json taskLimit = json::object();
  json rolesStatus = json::object();
  json fightSkillRoles = json::object();

  int dragMode = DRAG_MODE_NONE;
  RoleRecord dragRole;
  int dragFromSlot = 0;
  bool isMoved = false;
  tw::Vec2 touchBegan;
  RoleRecord lastSelected;
  std::set<int> reservedSlots;     ///< slots a flying head is bound for
  std::set<long long> flyingRoles; ///< roles on their way to a slot
  bool committing = false;         ///< a commit's request is out

  tw::ui::Widget* root = nullptr;
  tw::ui::Widget* roleLayer = nullptr;
  tw::ui::GridList* strip = nullptr;
  tw::ui::Text* lblFightCount = nullptr;
  tw::ui::Widget* imgFightCount = nullptr;
  tw::ui::Button* btnStart = nullptr;
  tw::ui::Button* btnBack = nullptr;
  tw::ui::Button* btnBag = nullptr;
  tw::Node* dragLayer = nullptr;
  tw::Node* dragPicture = nullptr;
  GuideHooks hooks;
  std::shared_ptr<DramaDialogue> dialogue;  ///< the story of step 11 while it is shown

 private:
  static std::shared_ptr<FormationScene> make(int mode, std::optional<int> task, OkCallback cb);
  void initUI();
  void initData();
  void initEvent();
  void redrawCards(long long id);
  void placeInSlot(int slot, RoleRecord r);
  void markHead(long long id, bool up);
  void onStripEvent(int e, long index);
  bool onTouchBegan(tw::Vec2 p);
  void onTouchMoved(tw::Vec2 p);
  void onTouchEnded(tw::Vec2 p);
  void onTouchCancelled();
  /// Writes a stored slot table in place: keys 1..count from the team list, empty ones removed.
  static void writeStored(json& table, const json& team, int count);
  void sendAndFinish(const std::string& request, int count, json* table, bool pop, bool withRecords);
  std::shared_ptr<tw::EventListenerTouchOneByOne> listener_;
};
