#pragma once
// ListView: a ScrollView whose items stand in one column (vertical) or row (horizontal) with
// a margin between them and a gravity across; items are pushed, inserted and removed, or
// cloned from an item model (a hidden template). Pressing an item and releasing it without
// dragging selects it (start, then end; a drag in between cancels).
#include <functional>

#include "platform/ui/scroll_view.h"

namespace tw::ui {

enum class ListViewEvent { SelectedItemStart, SelectedItemEnd, SelectedItemCancel };
const char* listViewEventName(ListViewEvent e);  // "start", "end", "cancel"

enum class ListGravity { Left, Right, CenterHorizontal, Top, Bottom, CenterVertical };

class ListView : public ScrollView {
 public:
  using EventCallback = std::function<void(ListView* sender, ListViewEvent e)>;
  static std::shared_ptr<ListView> create();
  ListView();
  const char* kind() const override { return "ListView"; }

  /// The template pushBackDefaultItem clones (the clones are shown even if it is hidden).
  void setItemModel(std::shared_ptr<Widget> model) { model_ = std::move(model); }
  Widget* getItemModel() const { return model_.get(); }
  void pushBackDefaultItem();
  void insertDefaultItem(size_t index);
  void pushBackCustomItem(std::shared_ptr<Widget> item);
  /// Inserts before `index` (at the end when past it).
  void insertCustomItem(std::shared_ptr<Widget> item, size_t index);
  void removeItem(size_t index);
  void removeLastItem();
  void removeAllItems();
  Widget* getItem(size_t index) const;
  const std::vector<std::shared_ptr<Widget>>& getItems() const { return items_; }
  size_t getItemCount() const { return items_.size(); }
  /// Index of the item, or -1.
  long getIndex(const Widget* item) const;

  void setItemsMargin(float m);
  float getItemsMargin() const { return margin_; }
  void setGravity(ListGravity g);
  ListGravity getGravity() const { return gravity_; }
  /// Places the items and sizes the inner container (done after every change).
  void refreshView();
  void doLayout() override { refreshView(); }

  /// Puts the item's point `itemAnchor` (fractions of its box) at `positionRatioInView`
  /// (fractions of the view), as far as the ends allow; scrollToItem glides there.
  void jumpToItem(size_t index, Vec2 positionRatioInView, Vec2 itemAnchor);
  void scrollToItem(size_t index, Vec2 positionRatioInView, Vec2 itemAnchor, float seconds = 0.3f);
  /// The last item pressed (or selected), -1 if none.
  long getCurSelectedIndex() const { return selected_; }

  void addEventListener(EventCallback cb) { listCallback_ = std::move(cb); }
  using ScrollView::addEventListener;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& model) override;
  void copyClonedWidgetChildren(const Widget& model) override;
  void onGesturePress(Vec2 world) override;
  void onGestureDragStart() override;
  void onGestureRelease(Vec2 world, bool wasDrag) override;
  void onGestureCancel() override;

 private:
  long itemAt(Vec2 world) const;
  Vec2 offsetForItem(size_t index, Vec2 ratio, Vec2 anchor) const;
  void fireList(ListViewEvent e);
  std::vector<std::shared_ptr<Widget>> items_;
  std::shared_ptr<Widget> model_;
  float margin_ = 0;
  ListGravity gravity_ = ListGravity::CenterHorizontal;
  long selected_ = -1, pressed_ = -1;
  EventCallback listCallback_;
};

}  // namespace tw::ui
