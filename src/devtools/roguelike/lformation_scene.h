// The older formation screen: up to four heroes on four pads, each standing as an animated
// figure, put there by dragging or tapping heads of a one-scrolling-grid of heads, dragged
// between pads, swapped or taken off; one factory per mode, whose commit writes the mode's
// model (through a request where the mode has one) and reports to the caller.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "formation/formation_rules.h"
#include "platform/scene/node.h"
#include "platform/ui/layout.h"

namespace tw {
class EventListenerTouchOneByOne;
class SkeletonAnimation;
}  // namespace tw
namespace tw::ui {
class Button;
class GridList;
class ImageView;
class LoadingBar;
class Text;
class Widget;
}  // namespace tw::ui

using LRoleEntry = std::shared_ptr<nlohmann::json>;

/// One head of the grid (layout "ui/formation_head.json").
class LFormationHeadItem : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "ui/formation_head.json";
  static std::shared_ptr<LFormationHeadItem> create();
  void setRoleData(LRoleEntry entry, bool showBars);
  void changeUp(bool inSquad);
  LRoleEntry getData() const { return entry_; }
  void setTouchCallback(std::function<void(long long)> cb) { touchCallback_ = std::move(cb); }

  std::string roleId;
  tw::ui::ImageView* headImage = nullptr;
  tw::ui::ImageView* shangzhenImage = nullptr;
  tw::ui::ImageView* zhenwangImage = nullptr;
  tw::ui::LoadingBar* hpProgress = nullptr;
  tw::ui::LoadingBar* apProgress = nullptr;
  tw::ui::Widget* hpBg = nullptr;
  tw::ui::Widget* apBg = nullptr;
  tw::ui::Widget* lightImage = nullptr;
  tw::ui::Text* lbLv = nullptr;

 private:
  void drawMarks();
  LRoleEntry entry_;
  bool bars_ = false;
  std::function<void(long long)> touchCallback_;
};

/// One pad with its figure (layout "ui/formation_role.json").
class LFormationRoleItem : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "ui/formation_role.json";
  using Lookup = std::function<LRoleEntry(const std::string& id)>;
  static std::shared_ptr<LFormationRoleItem> create(int pad, Lookup lookup);
  void setRoleId(const std::string& id, int mode);
  using tw::ui::Layout::update;  // the per-frame update stays as it is
  void update();
  void setLight(bool on);
  tw::Vec2 getRoleAniLayerPosition() const;
  void setTouchCallback(std::function<void(int)> cb) { touchCallback_ = std::move(cb); }
  /// The figure of an entry: its standing skeleton, with the weapon's atlas when asked.
  static std::shared_ptr<tw::SkeletonAnimation> makeFigure(const nlohmann::json& entry, bool withWeapon);

  int pad = 0;
  int mode = 0;
  std::string roleId = "0";
  tw::ui::Widget* baseImage = nullptr;
  tw::ui::Widget* baseLightImage = nullptr;
  tw::ui::Widget* numImage = nullptr;
  tw::ui::Widget* roleAnimLayer = nullptr;
  tw::SkeletonAnimation* figure = nullptr;

 private:
  Lookup lookup_;
  std::function<void(int)> touchCallback_;
};

class LFormationScene : public tw::Scene {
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
  static constexpr int TYPE_ROGUELIKE = formation::TYPE_ROGUELIKE;
  static constexpr int DRAG_MODE_NONE = formation::DRAG_MODE_NONE;
  static constexpr int DRAG_MODE_ROLE = formation::DRAG_MODE_ROLE;
  static constexpr int DRAG_MODE_HEAD = formation::DRAG_MODE_HEAD;
  static constexpr int PNLSTATUS_EDIT_ROLE = 1;
  static constexpr int PNLSTATUS_EDIT_SKILL = 2;
  static constexpr const char* kLayout = "ui/formation.json";
  static constexpr const char* kEmptyToast = "别逗了，一个喵都不上阵打个毛毛球呀";
  using OkCallback = std::function<void(const json& formation)>;

  static std::shared_ptr<LFormationScene> createPVE(OkCallback cb = {});
  static std::shared_ptr<LFormationScene> createPVEInMap(OkCallback cb = {});
  static std::shared_ptr<LFormationScene> createPVPAttack(OkCallback cb = {});
  static std::shared_ptr<LFormationScene> createPVPDefence(OkCallback cb = {});
  static std::shared_ptr<LFormationScene> createColosseum(OkCallback cb = {});
  static std::shared_ptr<LFormationScene> createFightSkillsMatch(const json& roster, OkCallback cb = {});
  static std::shared_ptr<LFormationScene> createRoguelike(const json& roster, const json& formation, OkCallback cb = {});
  /// Modes 6 and 7 have no factory of their own; this builds them (preview tooling).
  static std::shared_ptr<LFormationScene> createOfMode(int mode, OkCallback cb = {});

  void updateFc();
  void showTab(int tab);
  int getCurLeftRolePos() const;
  int getRolePositionByLocation(tw::Vec2 world) const;
  void addNewDragRole(LRoleEntry entry, tw::Vec2 p);
  void moveDragToPosition(tw::Vec2 p, std::function<void()> then);
  void removeDragRole();
  void changeDragPosition(tw::Vec2 p);
  bool checkBeforeCommit();
  void commitPVEData();
  void commitPVEInMapData();
  void commitPVPAttackData();
  void commitPVPDefenceData();
  void commitColosseumData();
  void commitFightSkillData();
  void commitRoguelikeData();
  void showBag();
  LRoleEntry entry(long long id) const;
  LRoleEntry entry(const std::string& id) const;

  int sceneType = TYPE_PVE;
  int pnlStatus = PNLSTATUS_EDIT_ROLE;
  json formationData = json::object();
  std::map<std::string, LRoleEntry> roleData;
  json fightSkillRoles = json::object();
  json rolesStatus = json::array();
  OkCallback okCallback;
  int dragMode = DRAG_MODE_NONE;
  LRoleEntry dragRoleData;
  int dragRolePosition = 0;
  std::string curSelectRoleId;
  bool isMoved = false;
  tw::Vec2 touchBegan;
  float roleMoveDis = 100;
  int onePageMaxCount = 20;
  std::map<std::string, LFormationHeadItem*> roleHeadItems;
  std::vector<LFormationRoleItem*> roleAnimLayers;
  bool bagBtnIsShow = false;
  bool committing = false;  ///< a commit's request is out: taps on start do nothing
  int flashCount = 0;       ///< times the four pad lights flashed for a full squad

  tw::ui::Widget* root = nullptr;
  tw::ui::GridList* headGrid = nullptr;
  tw::ui::Text* fightPoint = nullptr;
  tw::ui::Button* backBtn = nullptr;
  tw::ui::Button* startBtn = nullptr;
  tw::ui::Button* bagBtn = nullptr;
  tw::ui::Button* editBtn = nullptr;
  tw::ui::Text* editCaption = nullptr;
  tw::ui::Widget* editPanel = nullptr;
  tw::ui::Widget* followerImage = nullptr;
  tw::ui::ImageView* titleImage = nullptr;
  tw::Node* dragLayer = nullptr;
  tw::Node* dragFigure = nullptr;

 private:
  static std::shared_ptr<LFormationScene> make(int mode, OkCallback cb);
  void init();
  void initUI();
  void initData();
  void initEvent();
  void onTouchBegan(tw::Vec2 p);
  void onTouchMoved(tw::Vec2 p);
  void onTouchEnded(tw::Vec2 p);
  void onTouchCancelled();
  void onGridEvent(int e, long index);
  void placeOnPad(int pad, long long id);
  void markHead(long long id, bool up);
  void leaveSquad(long long id);
  void lightsOff();
  void onBack();
  void onStart();
  /// Writes slots 1..count of `table` from formationData (empty ones removed).
  void writeSlots(json& table, int count) const;
  void sendCommit(const std::string& request, std::function<json*()> table, bool pop);
  std::shared_ptr<tw::EventListenerTouchOneByOne> listener_;
};
