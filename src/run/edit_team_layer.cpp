/*
 * Lets the player rearrange up to four hero slots on a private copy and commits the result only
 * after the server accepts it. The copy, a JSON object keyed "1" to "4", is filled from the cart's
 * drivers when the layer is built. Tapping a hero or a remove button changes that copy and redraws
 * everything from it. Confirming sends the copy as a list, and an accepted reply writes the list
 * into the cart's drivers, updates the parent screen and removes the layer.
 */
#include "run/edit_team_layer.h"

#include <cmath>

#include "core/net_wrappers.h"
#include "data/cart_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/roles_model.h"
#include "formation/formation_rules.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"

namespace {
using json = nlohmann::json;
namespace fm = formation;
}  // namespace

std::shared_ptr<EditTeamLayer> EditTeamLayer::create() {
  auto e = std::make_shared<EditTeamLayer>();
  e->setName("EditTeamLayer");
  tw::ui::LayoutRef ref(kLayout);
  auto r = ref.root();
  if (!r) r = tw::ui::Layout::create();
  e->addChild(r);
  e->root = r.get();
  auto& gd = GameData::getInstance();
  // Only filled slots are copied, so an empty slot is a missing key rather than a zero; removeSlot
  // relies on this.
  if (auto cart = gd.getCartFighters())
    for (int n = 1; n <= 4; ++n)
      if (fm::slotRole(cart->drivers, n) > 0) e->slots[std::to_string(n)] = fm::slotRole(cart->drivers, n);
  if (auto roles = gd.getRoles())
    for (const auto& [id, rec] : roles->roles.items())
      if (rec.is_object()) e->heroIds.push_back(jf::wholeAt(rec, "id", jf::whole(json(id))));
  e->scroll = ref.require<tw::ui::ScrollView>("ScrollView_role_list");
  e->templ = ref.require<tw::ui::Widget>("Panel_role_clone");
  e->templ->setVisible(false);
  auto* origin = ref.require<tw::ui::Widget>("Panel_role_origin");
  auto* right = ref.require<tw::ui::Widget>("Panel_role_right");
  auto* down = ref.require<tw::ui::Widget>("Panel_role_down");
  // The origin is kept as a distance from the top because refresh may make the container taller.
  // All marker positions must be read before the markers are removed below.
  const float innerH = e->scroll->getInnerContainerSize().height;
  e->originX = origin->getPosition().x;
  e->originTop = innerH - origin->getPosition().y;
  e->colStep = right->getPosition().x - origin->getPosition().x;
  e->rowStep = down->getPosition().y - origin->getPosition().y;
  e->edgeMargin = innerH - origin->getPosition().y - e->templ->getContentSize().height;
  origin->removeFromParent();
  right->removeFromParent();
  down->removeFromParent();
  // The buttons belong to this layer's own node tree, so a strong pointer in their callbacks would
  // form a cycle and keep the layer alive.
  std::weak_ptr<EditTeamLayer> weak = e;
  for (int n = 1; n <= 4; ++n) {
    auto* panel = ref.require<tw::ui::Widget>("Panel_slave_" + std::to_string(n));
    auto* remove = tw::ui::require<tw::ui::Button>(panel, "Button_remove");
    remove->addTouchEventListener([weak, n](tw::ui::Widget*, tw::ui::TouchEventType t) {
      if (t != tw::ui::TouchEventType::Ended) return;
      if (auto self = weak.lock()) self->removeSlot(n);
    });
  }
  ref.require<tw::ui::Button>("Button_confirm")->addTouchEventListener([weak](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t != tw::ui::TouchEventType::Ended) return;
    if (auto self = weak.lock()) self->confirm();
  });
  e->refresh();
  return e;
}

void EditTeamLayer::exit() { removeFromParent(); }

void EditTeamLayer::refresh() {
  for (int n = 1; n <= 4; ++n) {
    auto* panel = tw::ui::find<tw::ui::Widget>(root, "Panel_slave_" + std::to_string(n));
    if (!panel) continue;
    auto* portrait = tw::ui::find<tw::ui::ImageView>(panel, "Image_portrait");
    const long long id = fm::slotRole(slots, n);
    if (portrait) {
      portrait->setVisible(id > 0);
      if (id > 0) {
        // The size from the layout is saved before the texture loads and put back afterwards, so a
        // picture of other dimensions doesn't resize the portrait.
        const tw::Size s = portrait->getContentSize();
        portrait->loadTexture("ui/role_list/fight_role_" + std::to_string(id) + ".png");
        portrait->ignoreContentAdaptWithSize(false);
        portrait->setContentSize(s);
      }
    }
  }
  // Cells are rebuilt from scratch on each refresh; the list must be emptied too, since it holds
  // plain pointers.
  for (auto* c : heroCells) c->removeFromParent();
  heroCells.clear();
  const std::size_t n = heroIds.size();
  // Four heroes fit in a row: 4 give floor(0.75 + 1) = 1 row, 5 give 2. An empty list counts as
  // one row.
  const float rows = n == 0 ? 1.f : std::floor(static_cast<float>(n - 1) / 4.f + 1.f);
  tw::Size inner = scroll->getInnerContainerSize();
  if (inner.height < rows * std::fabs(rowStep)) {
    inner.height = rows * std::fabs(rowStep) + 2 * edgeMargin;
    scroll->setInnerContainerSize(inner);
  }
  // With a height of 600 and the origin at y 500, originTop is 100; if the container grows to 900,
  // the first cell moves to y 800 and stays 100 below the top.
  const tw::Vec2 first{originX, inner.height - originTop};
  auto roles = GameData::getInstance().getRoles();
  std::weak_ptr<EditTeamLayer> weak = std::static_pointer_cast<EditTeamLayer>(shared_from_this());
  for (std::size_t k = 0; k < n; ++k) {
    const long long id = heroIds[k];
    auto cell = templ->clone();
    cell->setName("hero_cell_" + std::to_string(id));
    cell->setVisible(true);
    // Index 5 lands in column 1, row 1, both counted from zero.
    cell->setPosition(first + tw::Vec2{static_cast<float>(k % 4) * colStep, static_cast<float>(k / 4) * rowStep});
    if (auto* icon = tw::ui::find<tw::ui::ImageView>(cell.get(), "Image_icon")) {
      const tw::Size s = icon->getContentSize();
      icon->loadTexture("icon/role/role_" + std::to_string(id) + ".png");
      icon->ignoreContentAdaptWithSize(false);
      icon->setContentSize(s);
      icon->setTouchEnabled(true);
      icon->addTouchEventListener([weak, id](tw::ui::Widget*, tw::ui::TouchEventType t) {
        if (t != tw::ui::TouchEventType::Ended) return;
        if (auto self = weak.lock()) self->tapHero(id);
      });
    }
    if (auto* lv = tw::ui::find<tw::ui::Text>(cell.get(), "Label_level"))
      lv->setString(roles ? std::to_string(roles->getRoleLv(id)) : "");
    if (auto* sel = tw::ui::find<tw::ui::Widget>(cell.get(), "Panel_selected")) sel->setVisible(fm::positionOf(slots, id) > 0);
    heroCells.push_back(cell.get());
    scroll->addContentChild(cell);
  }
}

void EditTeamLayer::tapHero(long long id) {
  // A hero already standing in a slot is not put into a second one.
  if (fm::putIntoFirstFreeSlot(slots, id)) refresh();
}

// The other heroes keep their slot numbers; the gap isn't closed up.
void EditTeamLayer::removeSlot(int n) {
  if (!slots.contains(std::to_string(n))) return;
  slots.erase(std::to_string(n));
  refresh();
}

// A second press is ignored until the reply arrives. The callback holds the layer strongly, so it
// outlives the request, and it applies the list that was sent, even if the slots were edited
// meanwhile.
void EditTeamLayer::confirm() {
  if (pending_) return;
  pending_ = true;
  const json team = fm::teamInfo(slots, 4);
  auto self = std::static_pointer_cast<EditTeamLayer>(shared_from_this());
  netRequest_ChangeTaskPosition(team, [self, team](const json&, bool ok) {
    self->pending_ = false;
    if (!ok) return;  // refused: the editor stays with its copy; the task slots are untouched
    if (auto cart = GameData::getInstance().getCartFighters()) {
      for (int n = 1; n <= 4; ++n) {
        // The list counts from 0 and the slots from 1, so slot 3 is read from index 2.
        const long long id = jf::whole(team[static_cast<std::size_t>(n - 1)]);
        if (id > 0) cart->drivers[std::to_string(n)] = id;
        else cart->drivers.erase(std::to_string(n));
      }
    }
    // The parent is updated after the drivers are written, so it can show the new team, and before
    // exit, which detaches the layer and leaves it without a parent.
    if (auto* host = dynamic_cast<EditTeamHost*>(self->getParent())) host->updateUI();
    self->exit();
  });
}
