/*
 * Lays out pages at exactly the view's size inside the scroll container and moves the container so
 * that one page fills the view. current_ is the page shown or being glided to, while reported_ is
 * the last one announced or taken as known without an event. Jumps, finished glides and drags end
 * in settled, which compares the two and fires only when they differ.
 */
#include "platform/ui/page_view.h"

#include <algorithm>
#include <cmath>

#include "platform/base/error.h"

namespace tw::ui {

std::shared_ptr<PageView> PageView::create() { return std::make_shared<PageView>(); }

PageView::PageView() {
  setDirection(ScrollDirection::Horizontal);
  setBounceEnabled(true);
  setInertiaScrollEnabled(false);
}

std::shared_ptr<Widget> PageView::createCloneInstance() const { return PageView::create(); }

void PageView::copyClonedWidgetChildren(const Widget& model) {
  auto& m = static_cast<const PageView&>(model);
  for (auto& p : m.pages_) addPage(p->clone());
  setCurrentPageIndex(m.current_);
}

void PageView::addPage(std::shared_ptr<Widget> page) { insertPage(std::move(page), pages_.size()); }

void PageView::insertPage(std::shared_ptr<Widget> page, size_t index) {
  if (!page || page->getParent()) return;
  index = std::min(index, pages_.size());
  pages_.insert(pages_.begin() + static_cast<long>(index), page);
  page->setAnchorPoint(Vec2{0, 0});
  addContentChild(page, 0);
  // Keeps the same page current when another goes in at or before it: with page 1 current,
  // inserting at 0 makes it 2. The first page put into an empty view leaves the index at 0.
  if (pages_.size() > 1 && index <= current_) ++current_;
  reported_ = current_;
  refreshView();
}

void PageView::removePageAtIndex(size_t index) {
  if (index >= pages_.size()) return;
  auto page = pages_[index];
  pages_.erase(pages_.begin() + static_cast<long>(index));
  page->removeFromParent();
  // Shifts down for a page removed earlier, or when the current page was the last and is gone;
  // otherwise the next page takes over the index.
  if (current_ > 0 && (index < current_ || current_ >= pages_.size())) --current_;
  reported_ = current_;
  refreshView();
}

void PageView::removeAllPages() {
  auto old = std::move(pages_);
  pages_.clear();
  for (auto& p : old) p->removeFromParent();
  current_ = reported_ = 0;
  refreshView();
}

void PageView::setContentSize(const Size& s) {
  ScrollView::setContentSize(s);
  refreshView();
}

void PageView::refreshView() {
  const Size view = getContentSize();
  const bool horizontal = getDirection() != ScrollDirection::Vertical;
  const float n = static_cast<float>(pages_.size());
  setInnerContainerSize(horizontal ? Size{view.width * n, view.height} : Size{view.width, view.height * n});
  const Size in = getInnerContainerSize();
  for (size_t i = 0; i < pages_.size(); ++i) {
    pages_[i]->setContentSize(view);
    const float k = static_cast<float>(i);
    pages_[i]->setPosition(horizontal ? Vec2{view.width * k, 0} : Vec2{0, in.height - view.height * (k + 1)});
  }
  if (!isAutoScrolling() && !isDragging()) setInnerContainerPosition(offsetOf(current_));
}

Vec2 PageView::offsetOf(size_t index) const {
  const Size view = getContentSize();
  const float k = static_cast<float>(index);
  if (getDirection() != ScrollDirection::Vertical) return clampOffset(Vec2{-view.width * k, 0});
  // The top page needs the lowest offset: three pages 100 high give -200, -100 and 0.
  return clampOffset(Vec2{0, minOffset().y + view.height * k});
}

void PageView::setCurrentPageIndex(size_t index) {
  if (pages_.empty()) return;
  current_ = std::min(index, pages_.size() - 1);
  stopAutoScroll();
  setInnerContainerPosition(offsetOf(current_));
  settled();
}

void PageView::scrollToPage(size_t index, float seconds) {
  if (pages_.empty()) return;
  current_ = std::min(index, pages_.size() - 1);
  startAutoScrollTo(offsetOf(current_), seconds, true);
  // If no glide is running after the start call, no end of one will come to report the page.
  if (!isAutoScrolling()) settled();
}

void PageView::settleAfterDrag() {
  if (pages_.empty()) return;
  const Size view = getContentSize();
  const bool horizontal = getDirection() != ScrollDirection::Vertical;
  const Vec2 here = getInnerContainerPosition(), at = offsetOf(current_);
  // Positive = towards the next page.
  const float moved = horizontal ? at.x - here.x : here.y - at.y;
  const float speed = horizontal ? -gestureVelocity().x : gestureVelocity().y;
  const float extent = horizontal ? view.width : view.height;
  size_t target = current_;
  // In a view 300 wide at page 1 (offset -300), a container at -360 has moved 60, over the 50
  // needed, and turns to page 2. A drag turns one page at most; a short one, or one past either
  // end, glides back to current_.
  if ((moved > extent / 6 || speed > 600) && current_ + 1 < pages_.size()) ++target;
  else if ((moved < -extent / 6 || speed < -600) && current_ > 0) --target;
  scrollToPage(target, 0.3f);
}

void PageView::onAutoScrollEnded() { settled(); }

void PageView::settled() {
  if (reported_ == current_) return;
  // Updated first, so a callback that sets the same page again does not fire twice.
  reported_ = current_;
  if (pageCallback_) {
    auto keep = shared_from_this();
    auto cb = pageCallback_;
    guarded("page event", getName(), [&] { cb(this, current_); });
  }
}

}  // namespace tw::ui
