/*
 * Hands one depot piece to a hero along two routes that meet in commitData. The armour route
 * builds a pop-up of heads and waits for a tap; the weapon route looks up its hero and commits
 * during creation. From there the roles model sends the change through the sender installed here,
 * and its answer either ends the node or leaves it open. `busy_` blocks a second change while one
 * is out, and `closed_` makes the end final.
 */
#include "depot/change_equ_layout.h"

#include "core/net_wrappers.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/roles_model.h"
#include "depot/depot_common.h"
#include "depot/depot_details.h"
#include "formation/formation_items.h"
#include "platform/ui/grid_list.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/ui.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/pop_layout_effect.h"

using json = nlohmann::json;

// The change goes to the server as "ConfigEquipment" with the hero's whole equipment.
void ChangeEquLayout::installSender() {
  // Both create functions call this each time, so a sender that is already there is kept.
  if (RolesModel::hasEquipmentSender()) return;
  RolesModel::setEquipmentSender([](const json& f, std::function<void(bool)> done) {
    // The sender captures nothing from a layout and therefore outlives the pop-ups. The reply's
    // body is ignored; the success flag alone decides.
    netRequest_ConfigEquipment(f["roleId"], f["weaponId"], f["amuletId"], f["helmetId"], f["clothId"], f["trouserId"],
                               [done](const json&, bool ok) {
                                 if (done) done(ok);
                               });
  });
}

json ChangeEquLayout::candidates(const json& record) {
  // The field's presence marks the record as armour. Any text other than kHeavy selects the light
  // list.
  if (record.contains("armorTypeIcon"))
    return jf::textAt(record, "armorTypeIcon") == kHeavy ? RolesModel::getHeavyRolesClazz()
                                                         : RolesModel::getLightRolesClazz();
  // A type of 22005 lies in the third range and gives [3].
  if (auto c = DepotCommon::getClazzById(jf::get(record, "type"))) return json::array({*c});
  const long long clazz = jf::wholeAt(record, "clazz", 0);
  // A class outside 1 to 8 gives an empty list, which createWeapon treats like a hero who is not
  // owned.
  return clazz >= 1 && clazz <= 8 ? json::array({clazz}) : json::array();
}

std::shared_ptr<ChangeEquLayout> ChangeEquLayout::createArmor(const json& armor, Callback callback) {
  installSender();
  // The object must be held by a shared_ptr before buildArmor runs, because that calls
  // shared_from_this, which throws in a constructor.
  auto l = std::make_shared<ChangeEquLayout>();
  l->setName("ChangeEquLayout");
  l->record_ = armor;
  l->callback_ = std::move(callback);
  l->buildArmor();
  return l;
}

std::shared_ptr<ChangeEquLayout> ChangeEquLayout::createWeapon(const json& weapon, Callback callback) {
  installSender();
  auto l = std::make_shared<ChangeEquLayout>();
  l->setName("ChangeEquLayout");
  l->record_ = weapon;
  l->callback_ = std::move(callback);
  const json classes = candidates(weapon);
  auto roles = GameData::getInstance().getRoles();
  std::optional<json> hero;
  // The class number doubles as the hero id in this lookup.
  if (roles && !classes.empty()) hero = roles->getRoleByID(classes[0]);
  if (!hero) {
    // No hero of the weapon's class is owned: nobody can take it.
    KindlyReminderLayer::show("换装失败");
    // The caller still gets a node, but with this flag commitData and close return at once.
    l->closed_ = true;
    return l;
  }
  // Once the caller has added the node, it removes itself after the change.
  l->commitData(*hero);
  return l;
}

void ChangeEquLayout::buildArmor() {
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  popup_ = PopLayoutEffect::create(root_, {});
  addChild(popup_);
  // The handlers sit on widgets this layout owns, so a strong pointer in them would keep the
  // layout alive in a cycle.
  std::weak_ptr<ChangeEquLayout> weak = std::static_pointer_cast<ChangeEquLayout>(shared_from_this());
  depotkit::onRelease(ref.require("btn_close"), [weak] {
    if (auto l = weak.lock()) l->close();
  }, depotkit::kBackSound);
  tw::ui::Widget* area = ref.require("pnl_listView");
  auto list = tw::ui::GridList::create(tw::ui::ScrollDirection::Horizontal, 1);
  list->setName("heads");
  list->setContentSize(area->getContentSize());
  list->setItemMargin(8, 0);
  list->setBounceEnabled(false);
  area->addChild(list);
  auto roles = GameData::getInstance().getRoles();
  for (const json& clazz : candidates(record_)) {
    // A class whose hero is not owned has no head.
    auto hero = roles ? roles->getRoleByID(clazz) : std::nullopt;
    if (!hero) continue;
    auto head = FormationHeadItem::create();
    head->setRoleData(std::make_shared<json>(*hero), false, true);
    FormationHeadItem* raw = head.get();
    depotkit::onRelease(head.get(), [weak, raw] {
      if (auto l = weak.lock()) l->onHead(raw);
    }, nullptr);
    list->pushBackCustomItem(head);
    heads_.push_back(raw);
  }
  list->refreshView();
}

void ChangeEquLayout::onHead(FormationHeadItem* head) {
  if (closed_ || !head || !head->getData()) return;
  const json hero = *head->getData();
  // A hero exactly at the required level passes: level 12 may wear a piece for 12, level 11 may
  // not.
  if (jf::wholeAt(hero, "lv") < jf::wholeAt(record_, "roleLevel")) {
    KindlyReminderLayer::show("等级不足无法装备");
    return;
  }
  commitData(hero);
}

void ChangeEquLayout::commitData(const json& hero) {
  if (busy_ || closed_) return;
  auto roles = GameData::getInstance().getRoles();
  if (!roles) return;
  // Set before the call, since changeEqup may answer at once when the change cannot be built; set
  // afterwards, the flag would stay true for good.
  busy_ = true;
  const long long heroId = jf::wholeAt(hero, "id");
  std::weak_ptr<ChangeEquLayout> weak = std::static_pointer_cast<ChangeEquLayout>(shared_from_this());
  roles->changeEqup(json(heroId), record_, [weak, heroId](bool ok) {
    // If the node is gone when the answer arrives, neither a reminder nor the callback follows.
    auto l = weak.lock();
    if (!l) return;
    l->busy_ = false;
    if (!ok) {
      KindlyReminderLayer::show("换装失败");
      return;  // the pop-up stays for another choice
    }
    KindlyReminderLayer::show("换装成功");
    auto keep = l;
    // The callback runs before the node leaves its parent. Should it close the layout itself, the
    // close below does nothing.
    if (l->callback_) l->callback_(heroId);
    l->close();
  });
}

void ChangeEquLayout::close() {
  if (closed_) return;
  closed_ = true;
  // Leaving the parent can drop the last outside reference; this one keeps the object alive until
  // the method returns.
  auto keep = shared_from_this();
  removeFromParent();
}
