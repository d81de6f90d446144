/*
 * Fills a grid with icon cells from the player icon table, tracks the chosen cell and sends its
 * icon to the server on confirm. Each cell carries its table row as user data, which is how
 * confirm learns the icon without going back to the table. create must set listView and add the
 * cells before it calls select(0).
 */
#include "ui/tutorial/select_flag_layer.h"

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/player_model.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui.h"

using nlohmann::json;

std::shared_ptr<SelectFlagLayer> SelectFlagLayer::create(std::function<void()> cb) {
  auto s = std::make_shared<SelectFlagLayer>();
  s->callBack = std::move(cb);
  s->layout = tw::ui::loadLayout("tutorial_select_flag.json");
  if (!s->layout) s->layout = tw::ui::Layout::create();
  const float wide = tw::Director::getInstance()->getVisibleSize().width - DESIGN_WIDTH;
  s->layout->setPositionX(s->layout->getPositionX() + wide / 2);
  s->addChild(s->layout);
  tw::Node* root = s->layout.get();
  s->img_up = tw::ui::require<tw::ui::Widget>(root, "img_up");
  s->img_name_bg = tw::ui::require<tw::ui::Widget>(root, "img_name_bg");
  s->pnl_bg = tw::ui::require<tw::ui::Widget>(s->img_name_bg, "pnl_bg");
  s->btn_yes = tw::ui::require<tw::ui::Widget>(s->img_up, "btn_yes");

  auto grid = tw::ui::GridList::create(tw::ui::ScrollDirection::Vertical, 4);
  grid->setBounceEnabled(true);
  grid->setItemMargin(0, 0);
  grid->setContentSize(tw::Size{400, 220});
  grid->setPosition(grid->getPosition() - tw::Vec2{10, 0});
  s->pnl_bg->addChild(grid);
  s->listView = grid;

  PlayerIconsConf table;
  // The rows are copied out so that the table can be unloaded before the cells are built. If
  // loading fails, rows stays empty, no cell is made, and confirm returns early because nothing is
  // selected.
  json rows = json::object();
  if (table.load()) {
    if (auto d = table.dictionary(); d && d->is_object()) rows = *d;
    table.unload();
  }
  for (int k = 1; k <= kIcons; ++k) {
    auto row = rows.find(std::to_string(k));
    // Grid positions close up over a gap while imgBgTable keeps the row number: without row 3, row
    // 4 sits at index 2 but under key 4.
    if (row == rows.end()) continue;  // a missing row makes no cell
    auto frame = tw::Sprite::create("common/common_select.png");
    auto cell = tw::ui::Layout::create();
    const tw::Size size = frame->getContentSize();
    cell->setContentSize(size);
    cell->setTouchEnabled(true);
    cell->setSwallowTouches(false);
    frame->setPosition(size.width / 2, size.height / 2);
    frame->setVisible(false);
    // The z-order 10 is also a mark: select recognises the selection frame by it, so no other
    // child of a cell may use that value.
    cell->addChild(frame, 10);
    // A row whose icon is missing or not text still gets a cell with the placeholder picture, but
    // confirm refuses to send it.
    const std::string icon = row->value("icon", json("")).is_string() ? row->value("icon", std::string()) : "";
    auto pic = tw::Sprite::create(icon.empty() ? "ui/common/none.png" : icon);
    pic->setPosition(size.width / 2 + 2, size.height / 2 - 2);
    cell->addChild(pic, 100);
    cell->setUserData(*row);
    s->imgBgTable[k] = frame.get();
    grid->pushBackCustomItem(cell);
  }
  SelectFlagLayer* self = s.get();
  grid->addEventListener([self](tw::ui::GridList*, tw::ui::GridListEvent e, long index) {
    if (e == tw::ui::GridListEvent::SelectEnd) self->select(index);
  });
  s->select(0);
  s->btn_yes->addClickEventListener([self](tw::ui::Widget*) { self->confirm(); });
  return s;
}

void SelectFlagLayer::select(long index) {
  const auto& items = listView->getItems();
  // An index outside the grid leaves the present selection as it is.
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
  selectItem = items[static_cast<size_t>(index)].get();
  for (const auto& item : items)
    for (const auto& child : item->getChildren())
      if (child->getLocalZOrder() == 10) child->setVisible(item.get() == selectItem);
}

void SelectFlagLayer::confirm() {
  if (!selectItem) return;
  // The pointer form of any_cast gives null for another type instead of throwing, and the next
  // check catches that.
  const json* row = std::any_cast<json>(&selectItem->userData());
  if (!row || !row->is_object()) return;
  auto it = row->find("icon");
  if (it == row->end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return;
  const std::string icon = it->get<std::string>();
  // The reply may come after the layer is gone. The player's icon is still updated then, and only
  // the callback and removal are skipped.
  std::weak_ptr<tw::Node> weak = shared_from_this();
  netRequest_ChangePlayerIcon(icon, [weak, icon](const json&, bool ok) {
    // On a refusal the layer stays open, so the player can confirm again.
    if (!ok) return;
    if (auto player = GameData::getInstance().getPlayer()) player->icon = icon;
    auto self = std::static_pointer_cast<SelectFlagLayer>(weak.lock());
    if (!self) return;
    if (self->callBack) {
      auto cb = self->callBack;
      cb();
    }
    self->removeFromParent();
  });
}
