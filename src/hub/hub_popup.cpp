/*
 * Common groundwork for hub pop-ups: loading a layout, which stays hidden until shown, wiring
 * touches, self-removal, and finding an item's icon and name from its id.
 */
#include "hub/hub_popup.h"

#include "data/conf/conf_catalogue.h"
#include "platform/ui/ui.h"
#include "ui/item_icon_lookup.h"
#include "ui/ui_kit.h"

void HubPopup::loadPopupLayout(const std::string& file) {
  tw::ui::LayoutRef ref(file);
  root_ = ref.root();
  setContentSize(root_->getContentSize());
  addChild(root_);
  setVisible(false);
}

// The sound plays on press and `fn` runs on release, so a cancelled touch is heard but does
// nothing. `sound` is kept as a bare pointer and must outlive the listener, as a literal does;
// null means silent. `fn` must not be empty.
void HubPopup::onRelease(tw::ui::Widget* w, std::function<void()> fn, const char* sound) {
  w->setTouchEnabled(true);
  if (auto* b = dynamic_cast<tw::ui::Button*>(w)) b->setClickSound("");  // sounds are the screen's own
  w->addTouchEventListener([fn = std::move(fn), sound](tw::ui::Widget*, tw::ui::TouchEventType type) {
    if (type == tw::ui::TouchEventType::Began && sound) uikit::playSound(sound);
    if (type == tw::ui::TouchEventType::Ended) fn();
  });
}

void HubPopup::removeSelf() {
  // The parent may hold the last reference; this one keeps the object alive until the function
  // ends.
  auto keep = shared_from_this();
  removeFromParent();
}

namespace hubpopup {

ItemLook itemLook(const nlohmann::json& itemId) {
  // The number 1001 and the string "1001" give the same key.
  const std::string id = itemId.is_string() ? itemId.get<std::string>()
                         : itemId.is_number() ? std::to_string(itemId.get<long long>())
                                              : itemId.dump();
  ItemLook look;
  GeneralResourceConf general;
  GiftConf gifts;
  const nlohmann::json* row = nullptr;
  // The general table wins when both have the id; the gift table is loaded only if the first has
  // no match.
  if (general.load() && general.has(id)) row = general.get(id);
  else if (gifts.load() && gifts.has(id)) row = gifts.get(id);
  if (row) {
    // Copied, because `row` points into tables that are destroyed on return.
    look.row = *row;
    look.icon = row->value("icon", "");
    look.name = row->value("name", "");
    return look;
  }
  const IconAndScale other = getIconAndScale(id);
  look.icon = other.icon;
  look.name = other.name.value_or("");
  return look;
}

}  // namespace hubpopup
