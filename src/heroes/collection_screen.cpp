/*
 * Loads a screen's layout, wires its controls and looks after the scroll grids and idle skeletons
 * that the derived screens fill in. A derived screen loads the layout first, since widget lookups
 * start from root_. It then measures a grid, fits the content and adds cells, registering their
 * skeletons in skeletons_. refreshSkeletons walks that list and has to run again whenever
 * scrolling, visibility or entering the scene may have changed what is in sight.
 */
#include "heroes/collection_screen.h"

#include "core/skeleton_helpers.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "ui/ui_kit.h"

void CollectionScreen::loadScreenLayout(const std::string& file) {
  tw::ui::LayoutRef ref(file);
  root_ = ref.root();
  setContentSize(root_->getContentSize());
  addChild(root_);
  setVisible(false);
}

void CollectionScreen::onRelease(tw::ui::Widget* w, std::function<void()> fn, const char* sound) {
  if (!w) return;
  w->setTouchEnabled(true);
  if (auto* b = dynamic_cast<tw::ui::Button*>(w)) b->setClickSound("");  // the screen plays its own
  w->addTouchEventListener([fn = std::move(fn), sound](tw::ui::Widget*, tw::ui::TouchEventType type) {
    if (type == tw::ui::TouchEventType::Began && sound) uikit::playSound(sound);
    if (type == tw::ui::TouchEventType::Ended && fn) fn();
  });
}

void CollectionScreen::closeWith(const std::function<void()>& close) {
  // Removal may drop the last outside reference, so this one keeps the screen alive until the
  // function ends.
  auto keep = shared_from_this();
  if (close) close();
  removeFromParent();
}

std::shared_ptr<tw::SkeletonAnimation> CollectionScreen::replacePortrait(tw::ui::Widget* portrait,
                                                                          const std::string& spine) {
  if (!portrait || spine.empty() || !portrait->getParent()) return nullptr;
  const std::string name = "anim/" + spine;
  // Files are loaded only on the first use of a name. Each early return comes before the portrait
  // is touched, so a failure leaves the image standing.
  if (!SpineCache_isAnimationExist(name) && !SpineCache_addAnimation(name, mapPoseDataFile(name + ".json"), name + ".atlas", 1.0f))
    return nullptr;
  auto node = SpineCache_getAnimation(name);
  if (!node) return nullptr;
  // Standing on the portrait's bottom edge, at its place and depth.
  const tw::Vec2 at = portrait->getPosition();
  // The anchor's share of the height leads down to the bottom edge: anchor 0.5, height 200 and y
  // 300 give 300 - 100 + 10 = 210.
  const float below = portrait->getAnchorPoint().y * portrait->getContentSize().height;
  node->setPosition({at.x, at.y - below + 10});
  node->setName("Skeleton_portrait");
  node->setAnimation(0, kIdle, true);
  // Parent and depth are read first, because removing the portrait clears its parent and may
  // destroy it.
  tw::Node* parent = portrait->getParent();
  const int z = portrait->getLocalZOrder();
  portrait->removeFromParent();
  parent->addChild(node, z);
  return node;
}

void CollectionScreen::addCellSkeleton(tw::ui::Widget* cell, tw::ui::ScrollView* view, tw::ui::Widget* portrait,
                                       const std::string& spine) {
  if (auto node = replacePortrait(portrait, spine)) skeletons_.push_back(CellSkeleton{cell, view, node, false});
}

void CollectionScreen::refreshSkeletons() {
  for (auto& s : skeletons_) {
    bool inSight = false;
    if (s.view && s.cell && s.view->isVisible()) {
      // The inner container's offset turns the cell's place into view coordinates: cell y 900 with
      // the container at -600 gives 300, in sight in a view 500 high.
      const float y = s.cell->getPosition().y + s.view->getInnerContainerPosition().y;
      const float h = s.cell->getContentSize().height;
      inSight = y + h > 0 && y < s.view->getContentSize().height;
    }
    if (inSight) {
      s.node->resume();
    } else {
      s.node->pause();
    }
    s.paused = !inSight;
  }
}

void CollectionScreen::onEnter() {
  tw::ui::Layout::onEnter();
  refreshSkeletons();  // entering resumed every child
}

std::shared_ptr<tw::ui::Widget> CollectionScreen::cellFrom(tw::ui::Widget* templ) {
  auto cell = templ->clone();
  cell->setVisible(true);
  return cell;
}

collection::Grid CollectionScreen::gridOf(tw::ui::ScrollView* view, float cellHeight, int columns) const {
  auto* origin = widget("Panel_item_origin", view);
  auto* right = widget("Panel_item_right", view);
  auto* down = widget("Panel_item_down", view);
  // Measured against the present inner height, so call this before fitContent changes it; the
  // sample panels' positions belong to the old height.
  return collection::Grid::measure(view->getInnerContainerSize().height, origin->getPosition().x,
                                   origin->getPosition().y, right->getPosition().x, down->getPosition().y,
                                   cellHeight, columns);
}

float CollectionScreen::fitContent(tw::ui::ScrollView* view, const collection::Grid& grid, std::size_t n) {
  tw::Size inner = view->getInnerContainerSize();
  inner.height = grid.contentHeight(inner.height, n);
  view->setInnerContainerSize(inner);
  return inner.height;
}
