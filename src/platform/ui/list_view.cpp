/*
 * Keeps the items in order in items_, adds each one to the scroll container as content, and places
 * them one after another. Adding or removing items, or changing margin or gravity, ends in
 * refreshView, which sizes the inner container before placing anything in it. The gesture handlers
 * share pressed_, the index of a press still in progress, and selected_, which outlives it; a
 * press reports start and then at most one of end or cancel.
 */
#include "platform/ui/list_view.h"

#include <algorithm>

#include "platform/base/error.h"

namespace tw::ui {

const char* listViewEventName(ListViewEvent e) {
  switch (e) {
    case ListViewEvent::SelectedItemStart: return "start";
    case ListViewEvent::SelectedItemEnd: return "end";
    case ListViewEvent::SelectedItemCancel: return "cancel";
  }
  return "?";
}

std::shared_ptr<ListView> ListView::create() { return std::make_shared<ListView>(); }
ListView::ListView() { setDirection(ScrollDirection::Vertical); }
std::shared_ptr<Widget> ListView::createCloneInstance() const { return ListView::create(); }

void ListView::copySpecialProperties(const Widget& model) {
  ScrollView::copySpecialProperties(model);
  auto& m = static_cast<const ListView&>(model);
  margin_ = m.margin_;
  gravity_ = m.gravity_;
  model_ = m.model_ ? m.model_->clone() : nullptr;
}

void ListView::copyClonedWidgetChildren(const Widget& model) {
  auto& m = static_cast<const ListView&>(model);
  for (auto& item : m.items_) pushBackCustomItem(item->clone());
}

void ListView::pushBackDefaultItem() { insertDefaultItem(items_.size()); }
void ListView::insertDefaultItem(size_t index) {
  if (!model_) return;
  auto item = model_->clone();
  item->setVisible(true);  // templates are often hidden in their layout
  insertCustomItem(std::move(item), index);
}
void ListView::pushBackCustomItem(std::shared_ptr<Widget> item) { insertCustomItem(std::move(item), items_.size()); }

void ListView::insertCustomItem(std::shared_ptr<Widget> item, size_t index) {
  if (!item || item->getParent()) return;  // an item lives in one list only
  index = std::min(index, items_.size());
  items_.insert(items_.begin() + static_cast<long>(index), item);
  addContentChild(item, 0);
  refreshView();
}

void ListView::removeItem(size_t index) {
  if (index >= items_.size()) return;
  auto item = items_[index];
  items_.erase(items_.begin() + static_cast<long>(index));
  // Indices behind the removed item move down by one: with item 3 selected, removing item 1 leaves
  // 2 selected, while removing item 3 itself leaves none.
  if (selected_ == static_cast<long>(index)) selected_ = -1;
  else if (selected_ > static_cast<long>(index)) --selected_;
  // Ends a press in progress without an event; its index may no longer fit, and the release
  // handler ignores -1.
  pressed_ = -1;
  item->removeFromParent();
  refreshView();
}

void ListView::removeLastItem() {
  if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
  auto old = std::move(items_);
  items_.clear();
  for (auto& item : old) item->removeFromParent();
  selected_ = pressed_ = -1;
  refreshView();
}

Widget* ListView::getItem(size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }

long ListView::getIndex(const Widget* item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return static_cast<long>(i);
  return -1;
}

void ListView::setItemsMargin(float m) { margin_ = m; refreshView(); }
void ListView::setGravity(ListGravity g) { gravity_ = g; refreshView(); }

void ListView::refreshView() {
  const bool vertical = getDirection() != ScrollDirection::Horizontal;
  const Size view = getContentSize();
  float total = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    const Size s = items_[i]->getContentSize();
    // Absolute scale, because a mirrored item (scale -1) still takes up its full size.
    total += vertical ? s.height * std::abs(items_[i]->getScaleY()) : s.width * std::abs(items_[i]->getScaleX());
    if (i > 0) total += margin_;
  }
  setInnerContainerSize(vertical ? Size{view.width, total} : Size{total, view.height});
  // Read back rather than taken from total, so items are placed against the size the container
  // really has.
  const Size in = getInnerContainerSize();
  // Columns fill from the top down, and y grows upwards: in a container 90 high with margin 10,
  // items 50 and 30 high get their bottoms at 40 and 0.
  float cursor = vertical ? in.height : 0;
  for (auto& item : items_) {
    const float w = item->getContentSize().width * std::abs(item->getScaleX());
    const float h = item->getContentSize().height * std::abs(item->getScaleY());
    const Vec2 a = item->getAnchorPoint();
    if (vertical) {
      float x = w * a.x;
      // Either centre value centres across the list, so the default gravity works for rows too.
      // For width 200, an item 50 wide with anchor 0.5 lands at x 25 on the left, 100 centred and
      // 175 on the right.
      if (gravity_ == ListGravity::CenterHorizontal || gravity_ == ListGravity::CenterVertical) x = (in.width - w) / 2 + w * a.x;
      if (gravity_ == ListGravity::Right) x = in.width - w + w * a.x;
      item->setPosition(x, cursor - h + h * a.y);
      cursor -= h + margin_;
    } else {
      float y = in.height - h + h * a.y;  // top
      if (gravity_ == ListGravity::CenterVertical || gravity_ == ListGravity::CenterHorizontal) y = (in.height - h) / 2 + h * a.y;
      if (gravity_ == ListGravity::Bottom) y = h * a.y;
      item->setPosition(cursor + w * a.x, y);
      cursor += w + margin_;
    }
  }
}

// Finds the container position that brings the item's point to the view's point, then clamps it. A
// point at y 320 with ratio 0.5 in a view 200 high gives 100 - 320 = -220 before clamping. Callers
// must check the index first.
Vec2 ListView::offsetForItem(size_t index, Vec2 ratio, Vec2 anchor) const {
  const Widget* item = items_[index].get();
  const Size s{item->getContentSize().width * std::abs(item->getScaleX()),
               item->getContentSize().height * std::abs(item->getScaleY())};
  const Vec2 bottomLeft = item->getPosition() - Vec2{s.width * item->getAnchorPoint().x, s.height * item->getAnchorPoint().y};
  const Vec2 point = bottomLeft + Vec2{s.width * anchor.x, s.height * anchor.y};
  const Size view = getContentSize();
  return clampOffset(Vec2{view.width * ratio.x, view.height * ratio.y} - point);
}

void ListView::jumpToItem(size_t index, Vec2 ratio, Vec2 anchor) {
  if (index >= items_.size()) return;
  stopAutoScroll();
  setInnerContainerPosition(offsetForItem(index, ratio, anchor));
}

void ListView::scrollToItem(size_t index, Vec2 ratio, Vec2 anchor, float seconds) {
  if (index >= items_.size()) return;
  startAutoScrollTo(offsetForItem(index, ratio, anchor), seconds, true);
}

long ListView::itemAt(Vec2 world) const {
  // Items scrolled out of the list's own area must not take presses made there.
  if (!hitTest(world)) return -1;
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->isVisible() && items_[i]->hitTest(world)) return static_cast<long>(i);
  return -1;
}

void ListView::fireList(ListViewEvent e) {
  if (!listCallback_) return;
  auto keep = shared_from_this();
  // The callback may replace the listener or release the list, so a copy of the one and a
  // reference to the other are held through the call.
  auto cb = listCallback_;
  guarded("list event", getName(), [&] { cb(this, e); });
}

void ListView::onGesturePress(Vec2 world) {
  pressed_ = itemAt(world);
  if (pressed_ < 0) return;
  selected_ = pressed_;
  fireList(ListViewEvent::SelectedItemStart);
}

void ListView::onGestureDragStart() {
  if (pressed_ < 0) return;
  // With the press cleared here, the release that follows a drag reports nothing more.
  pressed_ = -1;
  fireList(ListViewEvent::SelectedItemCancel);
}

void ListView::onGestureRelease(Vec2 world, bool wasDrag) {
  if (pressed_ < 0 || wasDrag) return;
  const long at = itemAt(world);
  const long was = pressed_;
  pressed_ = -1;
  fireList(at == was ? ListViewEvent::SelectedItemEnd : ListViewEvent::SelectedItemCancel);
}

void ListView::onGestureCancel() {
  if (pressed_ < 0) return;
  pressed_ = -1;
  fireList(ListViewEvent::SelectedItemCancel);
}

}  // namespace tw::ui
