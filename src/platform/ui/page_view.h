#pragma once
// PageView: pages the size of the view side by side (horizontal, or top to bottom); a drag
// further than a sixth of the view or a flick turns to the next or previous page, anything
// less springs back. The page-turn event fires when the view settles on another page.
#include <functional>

#include "platform/ui/scroll_view.h"

namespace tw::ui {

class PageView : public ScrollView {
 public:
  using EventCallback = std::function<void(PageView* sender, size_t pageIndex)>;
  static std::shared_ptr<PageView> create();
  PageView();
  const char* kind() const override { return "PageView"; }

  void addPage(std::shared_ptr<Widget> page);
  void insertPage(std::shared_ptr<Widget> page, size_t index);
  void removePageAtIndex(size_t index);
  void removeAllPages();
  const std::vector<std::shared_ptr<Widget>>& getPages() const { return pages_; }
  Widget* getPage(size_t index) const { return index < pages_.size() ? pages_[index].get() : nullptr; }
  size_t getPageCount() const { return pages_.size(); }
  size_t getCurrentPageIndex() const { return current_; }
  /// Shows the page at once.
  void setCurrentPageIndex(size_t index);
  /// Glides to the page.
  void scrollToPage(size_t index, float seconds = 0.3f);
  /// The page-turn callback ("turning").
  void addPageEventListener(EventCallback cb) { pageCallback_ = std::move(cb); }

  void refreshView();
  void doLayout() override { refreshView(); }
  void setContentSize(const Size& s) override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copyClonedWidgetChildren(const Widget& model) override;
  void settleAfterDrag() override;
  void onAutoScrollEnded() override;

 private:
  Vec2 offsetOf(size_t index) const;
  void settled();
  std::vector<std::shared_ptr<Widget>> pages_;
  size_t current_ = 0, reported_ = 0;
  EventCallback pageCallback_;
};

}  // namespace tw::ui
