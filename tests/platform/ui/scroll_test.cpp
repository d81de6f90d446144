// The scrolling kinds on the manual clock: timed scrolls land exactly, drags take the gesture
// over from a child button, bounce springs back, pages turn, grid and list selections report
// start / end / cancel in order, and the table view makes only the cells on screen.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ui_test_support.h"

namespace tw::test {
namespace {

using ui::ScrollDirection;
using ui::ScrollEvent;

std::shared_ptr<ui::Layout> box(float w, float h, const std::string& name = "") {
  auto l = ui::Layout::create();
  l->setContentSize(Size{w, h});
  l->setName(name);
  return l;
}

class ScrollTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    view = ui::ScrollView::create();
    view->setContentSize(Size{300, 200});
    view->setPosition(100, 100);  // world 100..400 x 100..300
    view->setInnerContainerSize(Size{300, 1000});
    view->addEventListener([this](ui::ScrollView*, ScrollEvent e) {
      if (e != ScrollEvent::ContainerMoved && e != ScrollEvent::Scrolling) events.push_back(ui::scrollEventName(e));
    });
    scene->addChild(view);
  }
  std::shared_ptr<ui::ScrollView> view;
  std::vector<std::string> events;
};

TEST_F(ScrollTest, StartsAtTheTopAndScrollToPercentLandsAfterItsTime) {
  EXPECT_EQ(view->getInnerContainerPosition(), (Vec2{0, -800}));
  EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0);
  view->scrollToPercentVertical(50, 1.0f, true);
  step(0.25f);
  const float quarter = view->getInnerContainerPosition().y;
  EXPECT_GT(quarter, -800);
  EXPECT_LT(quarter, -400);
  // Eased: a quarter of the time covers more than a quarter of the way.
  EXPECT_GT(quarter + 800, 100);
  step(0.25f, 3);
  EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -400);
  EXPECT_FALSE(view->isAutoScrolling());
  EXPECT_EQ(events, (std::vector<std::string>{"autoscrollEnded"}));

  // Under a time scale the glide takes scaled time.
  events.clear();
  director()->setTimeScale(0.5f);
  view->scrollToBottom(1.0f, false);
  step(1.0f);
  EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -200);  // linear, half way
  step(1.0f);
  EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"scrollToBottom", "autoscrollEnded"}));
}

TEST_F(ScrollTest, PercentagesAreClampedAndJumpsAreImmediate) {
  const struct { float percent; float y; } cases[] = {{-20, -800}, {0, -800}, {25, -600}, {100, 0}, {250, 0}, {NAN, -800}};
  for (auto& c : cases) {
    view->jumpToPercentVertical(c.percent);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, c.y) << c.percent;
  }
  view->setDirection(ScrollDirection::Both);
  view->setInnerContainerSize(Size{900, 1000});
  view->jumpToPercentBothDirection(Vec2{50, 50});
  EXPECT_EQ(view->getInnerContainerPosition(), (Vec2{-300, -400}));
}

TEST_F(ScrollTest, DragOnAChildButtonScrollsAndCancelsTheButton) {
  auto btn = ui::Button::create("ui/sample/button_n.png");
  btn->setContentSize(Size{200, 100});
  btn->setPosition(150, 900);  // in the container; on screen at world 150+100, 900-800+100 = (250, 200)
  std::vector<std::string> log;
  btn->addTouchEventListener([&](ui::Widget*, ui::TouchEventType t) { log.push_back(ui::touchEventName(t)); });
  view->addContentChild(btn);
  drag({250, 200}, {250, 260});  // 60 points up
  // Moves within the threshold still belong to the button; then the view takes over.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "began");
  EXPECT_EQ(log.back(), "canceled");
  EXPECT_EQ(std::count(log.begin(), log.end(), "canceled"), 1);
  const float y = view->getInnerContainerPosition().y;
  EXPECT_GE(y, -800 + 60 - 2 * ui::ScrollView::kDragThreshold);
  EXPECT_LE(y, -800 + 60);
  EXPECT_EQ(events.front(), "scrollingBegan");
  EXPECT_EQ(events[1], "scrollingEnded");

  // A short press on the button is still a click.
  log.clear();
  step(2.f, 2);  // any inertia settles
  view->jumpToTop();
  const Vec2 at = btn->convertToWorldSpace(Vec2{100, 50});
  tap(at);
  EXPECT_EQ(log, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(ScrollTest, BounceSpringsBackAndNoBounceClamps) {
  view->setInertiaScrollEnabled(false);
  drag({250, 200}, {250, 100});  // down: past the top end
  EXPECT_EQ(view->getInnerContainerPosition().y, -800);  // no bounce: held at the end

  view->setBounceEnabled(true);
  events.clear();
  drag({250, 200}, {250, 100});
  const float beyond = view->getInnerContainerPosition().y;
  EXPECT_LT(beyond, -800);
  EXPECT_GT(beyond, -900);  // beyond the end the content follows at half speed
  EXPECT_EQ(events, (std::vector<std::string>{"scrollingBegan", "scrollingEnded", "bounceTop"}));
  step(0.1f, 3);
  EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -800);
  EXPECT_EQ(events.back(), "autoscrollEnded");
}

TEST_F(ScrollTest, InertiaCarriesAFlickOnAndARestingFingerStops) {
  view->setInertiaScrollEnabled(true);
  drag({250, 120}, {250, 280}, 4);  // a fast flick up
  const float lifted = view->getInnerContainerPosition().y;
  step(1.f);
  EXPECT_GT(view->getInnerContainerPosition().y, lifted + 20);

  view->jumpToTop();
  drag({250, 120}, {250, 280}, 4, false);
  step(0.5f);  // the finger rests before lifting
  release({250, 280});
  const float rested = view->getInnerContainerPosition().y;
  step(1.f);
  EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, rested);
}

TEST_F(ScrollTest, AViewThatTakesNoTouchesMovesOnlyFromCode) {
  auto btn = ui::Button::create("ui/sample/button_n.png");
  btn->setContentSize(Size{200, 100});
  btn->setPosition(150, 900);
  int clicks = 0;
  btn->addClickEventListener([&](ui::Widget*) { ++clicks; });
  view->addContentChild(btn);
  view->setTouchEnabled(false);
  drag({250, 200}, {250, 260});  // starts on the button
  drag({250, 120}, {250, 200});  // starts on bare content
  EXPECT_EQ(view->getInnerContainerPosition().y, -800);
  tap({250, 200});
  EXPECT_EQ(clicks, 1);
  view->scrollToPercentVertical(100, 0.5f, true);
  step(0.5f);
  EXPECT_EQ(view->getInnerContainerPosition().y, 0);
}

TEST_F(ScrollTest, AViewRemovedMidDragWorksWhenAddedBack) {
  press({250, 200});
  move({250, 230});
  view->removeFromParent(false);
  release({250, 230});
  scene->addChild(view);
  const float y = view->getInnerContainerPosition().y;
  drag({250, 200}, {250, 260});
  EXPECT_GT(view->getInnerContainerPosition().y, y + 30);
}

TEST_F(ScrollTest, TouchesOutsideTheClippedViewDoNotReachItsContent) {
  auto btn = ui::Button::create("ui/sample/button_n.png");
  btn->setContentSize(Size{100, 100});
  btn->setPosition(150, 700);  // on screen at y 0..50: below the view's box (100..300)
  int presses = 0;
  btn->addTouchEventListener([&](ui::Widget*, ui::TouchEventType t) { presses += t == ui::TouchEventType::Began; });
  view->addContentChild(btn);
  tap({250, 50});
  EXPECT_EQ(presses, 0);
  view->setClippingEnabled(false);
  tap({250, 50});
  EXPECT_EQ(presses, 1);
}

class ListGridTest : public UiTest {
 protected:
  std::vector<std::string> log;
};

TEST_F(ListGridTest, ListViewPlacesItemsAndReportsSelection) {
  auto list = ui::ListView::create();
  list->setContentSize(Size{200, 300});
  list->setPosition(0, 0);
  list->setItemsMargin(10);
  auto model = box(180, 100, "Panel_item_clone");
  model->setVisible(false);  // a hidden template
  list->setItemModel(model);
  for (int i = 0; i < 5; ++i) list->pushBackDefaultItem();
  list->insertCustomItem(box(180, 50, "inserted"), 1);
  scene->addChild(list);
  ASSERT_EQ(list->getItemCount(), 6u);
  EXPECT_TRUE(list->getItem(0)->isVisible());
  // 5 x 100 + 50 + 5 margins of 10.
  EXPECT_EQ(list->getInnerContainerSize(), (Size{200, 600}));
  EXPECT_EQ(list->getItem(0)->getPosition(), (Vec2{10, 500}));  // centred across, from the top
  EXPECT_EQ(list->getItem(1)->getPosition(), (Vec2{10, 440}));
  EXPECT_EQ(list->getItem(1)->getName(), "inserted");
  list->addEventListener([&](ui::ListView* l, ui::ListViewEvent e) {
    log.push_back(std::string(ui::listViewEventName(e)) + std::to_string(l->getCurSelectedIndex()));
  });
  tap({100, 250});  // item 0 (300 - 100 .. 300 on screen)
  drag({100, 150}, {100, 250});
  EXPECT_EQ(log, (std::vector<std::string>{"start0", "end0", "start1", "cancel1"}));

  // A selection handler that throws is reported, and each tap still ends as a selection.
  std::vector<std::string> reported;
  setErrorHandler([&](const std::string& m, const std::string& trace) { reported.push_back(m + " @ " + trace); });
  list->setName("ListView_heroes");
  list->addEventListener([&](ui::ListView* l, ui::ListViewEvent e) {
    log.push_back(std::string(ui::listViewEventName(e)) + std::to_string(l->getCurSelectedIndex()));
    if (e == ui::ListViewEvent::SelectedItemStart) throw std::runtime_error("selection handler broke");
  });
  log.clear();
  list->jumpToTop();
  tap({100, 250});
  tap({100, 250});
  setErrorHandler({});
  EXPECT_EQ(log, (std::vector<std::string>{"start0", "end0", "start0", "end0"}));
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_NE(reported[0].find("list event 'ListView_heroes'"), std::string::npos) << reported[0];

  list->removeItem(0);
  EXPECT_EQ(list->getItemCount(), 5u);
  EXPECT_EQ(list->getItem(0)->getName(), "inserted");
  list->jumpToItem(4, Vec2{0, 0}, Vec2{0, 0});  // last item's bottom at the view's bottom
  EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
  list->removeAllItems();
  EXPECT_EQ(list->getItemCount(), 0u);
  EXPECT_EQ(list->getInnerContainerSize(), (Size{200, 300}));
}

TEST_F(ListGridTest, GridListFlowsRowsWithMarginsAndNegativeOverlap) {
  struct Case {
    ScrollDirection flow;
    size_t units;
    float across, down;
    size_t index;
    Vec2 expected;  // bottom-left corner of the item in the container
    Size inner;
  };
  // 7 items of 100 x 80 in a 400 x 300 view.
  const std::vector<Case> cases = {
      {ScrollDirection::Vertical, 3, 10, 20, 0, {0, 220}, {400, 300}},
      {ScrollDirection::Vertical, 3, 10, 20, 4, {110, 120}, {400, 300}},
      {ScrollDirection::Vertical, 3, 10, 20, 6, {0, 20}, {400, 300}},
      {ScrollDirection::Vertical, 2, 0, -10, 6, {0, 300 - 80 - 3 * 70}, {400, 300}},
      {ScrollDirection::Vertical, 1, 0, 5, 6, {0, 0}, {400, 7 * 80 + 6 * 5}},
      {ScrollDirection::Horizontal, 2, 12, 4, 5, {2 * 112, 300 - 80 - 84}, {4 * 100 + 3 * 12, 300}},
  };
  for (const auto& c : cases) {
    auto grid = ui::GridList::create(c.flow, c.units);
    grid->setContentSize(Size{400, 300});
    grid->setItemMargin(c.across, c.down);
    auto model = box(100, 80);
    grid->setDefaultItem(model);
    for (int i = 0; i < 7; ++i) ASSERT_NE(grid->pushBackDefaultItem(), nullptr);
    EXPECT_EQ(grid->getInnerContainerSize(), c.inner) << c.units << " index " << c.index;
    EXPECT_EQ(grid->getItem(c.index)->getPosition(), c.expected) << c.units << " index " << c.index;
    EXPECT_NE(grid->getItem(0), model.get());  // items are clones of the model
  }
}

TEST_F(ListGridTest, GridListSelectionStartEndCancelAndDirectionSwitchMidGesture) {
  auto grid = ui::GridList::create(ScrollDirection::Horizontal, 1);
  grid->setContentSize(Size{300, 100});
  grid->setPosition(100, 100);  // world 100..400 x 100..200
  grid->setDefaultItem(box(100, 100));
  for (int i = 0; i < 10; ++i) grid->pushBackDefaultItem();
  grid->addEventListener([&](ui::GridList*, ui::GridListEvent e, long i) {
    log.push_back(std::string(ui::gridListEventName(e)) + std::to_string(i));
  });
  scene->addChild(grid);

  tap({150, 150});                      // item 0
  drag({250, 150}, {150, 150});         // item 1, then a sideways drag
  EXPECT_EQ(log, (std::vector<std::string>{"start0", "end0", "start1", "cancel1"}));
  EXPECT_LT(grid->getInnerContainerPosition().x, 0);

  // Switched to up-and-down while the finger is down: the strip stops following sideways.
  log.clear();
  grid->jumpToPercentHorizontal(0);
  press({150, 150});
  move({153, 152});
  grid->setDirection(ScrollDirection::Vertical);
  move({100, 260});
  move({50, 300});
  EXPECT_EQ(grid->getInnerContainerPosition().x, 0);
  grid->setDirection(ScrollDirection::Horizontal);
  release({50, 300});
  EXPECT_EQ(log, (std::vector<std::string>{"start0", "cancel0"}));

  // Release over another item is no selection of either.
  log.clear();
  press({150, 150});
  grid->setDirection(ScrollDirection::None);
  move({250, 150});
  release({250, 150});
  EXPECT_EQ(log, (std::vector<std::string>{"start0", "cancel0"}));
}

TEST_F(ListGridTest, PageViewTurnsPagesByDragAndReportsTheTurn) {
  auto pages = ui::PageView::create();
  pages->setContentSize(Size{300, 200});
  pages->setPosition(100, 100);
  for (int i = 0; i < 3; ++i) pages->addPage(box(10, 10, "page" + std::to_string(i)));
  std::vector<size_t> turns;
  pages->addPageEventListener([&](ui::PageView*, size_t i) { turns.push_back(i); });
  scene->addChild(pages);
  EXPECT_EQ(pages->getPage(1)->getContentSize(), (Size{300, 200}));
  EXPECT_EQ(pages->getPage(2)->getPosition(), (Vec2{600, 0}));

  drag({350, 200}, {310, 200});  // less than a sixth of the width: springs back
  step(0.1f, 4);
  EXPECT_EQ(pages->getCurrentPageIndex(), 0u);
  EXPECT_EQ(pages->getInnerContainerPosition(), (Vec2{0, 0}));
  drag({350, 200}, {150, 200});
  step(0.1f, 4);
  EXPECT_EQ(pages->getCurrentPageIndex(), 1u);
  EXPECT_EQ(pages->getInnerContainerPosition(), (Vec2{-300, 0}));
  pages->scrollToPage(2, 0.5f);
  EXPECT_EQ(turns, (std::vector<size_t>{1}));  // the turn is told when the view settles
  step(0.5f);
  EXPECT_EQ(turns, (std::vector<size_t>{1, 2}));
  drag({150, 200}, {50, 200});  // past the last page: stays
  step(0.1f, 4);
  EXPECT_EQ(pages->getCurrentPageIndex(), 2u);
  pages->setCurrentPageIndex(0);
  EXPECT_EQ(turns.back(), 0u);
  pages->removePageAtIndex(0);
  EXPECT_EQ(pages->getPageCount(), 2u);
  EXPECT_EQ(pages->getPage(0)->getName(), "page1");
}

TEST_F(ListGridTest, TableViewMakesOnlyVisibleCellsAndReusesThem) {
  auto table = ui::TableView::create();
  table->setContentSize(Size{200, 100});
  table->setPosition(0, 0);
  std::vector<std::string> entries;
  for (int i = 0; i < 20; ++i) entries.push_back("row" + std::to_string(i));
  int made = 0, reused = 0;
  std::vector<long> touched;
  table->setNumberOfCellsCallback([&](ui::TableView*) { return entries.size(); });
  table->setCellSizeCallback([](ui::TableView*, size_t) { return Size{200, 30}; });
  table->setCellAtIndexCallback([&](ui::TableView* t, size_t i) {
    auto cell = t->dequeueCell();
    if (cell) ++reused;
    else {
      cell = ui::TableViewCell::create();
      ++made;
    }
    cell->setName(entries[i]);
    return cell;
  });
  table->setCellTouchedCallback([&](ui::TableView*, ui::TableViewCell* c) { touched.push_back(c->getIdx()); });
  scene->addChild(table);
  table->reloadData();
  EXPECT_EQ(table->numberOfCells(), 20u);
  EXPECT_EQ(table->getInnerContainerSize(), (Size{200, 600}));
  auto names = [&]() {
    std::vector<std::string> out;
    for (auto* c : table->visibleCells()) out.push_back(c->getName());
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"row0", "row1", "row2", "row3"}));  // 4 x 30 covers 100
  EXPECT_EQ(table->cellAtIndex(0)->getPosition(), (Vec2{0, 570}));
  table->jumpToPercentVertical(50);  // rows 8.33 .. 11.67
  EXPECT_EQ(names(), (std::vector<std::string>{"row8", "row9", "row10", "row11"}));
  EXPECT_EQ(made, 4);
  EXPECT_EQ(reused, 4);
  tap({100, 95});  // the top row on screen
  EXPECT_EQ(touched, (std::vector<long>{8}));
  drag({100, 20}, {100, 80});  // a drag is no touch of a cell
  EXPECT_EQ(touched.size(), 1u);

  const int madeBefore = made;
  entries.resize(2);
  table->reloadData();
  EXPECT_EQ(names(), (std::vector<std::string>{"row0", "row1"}));
  EXPECT_EQ(made, madeBefore);  // no new cell was needed
}

}  // namespace
}  // namespace tw::test
