// The widgets drawn by the real renderer headless: the sample layout as a PNG (kept in the
// build folder for a look), and pixel checks of backgrounds, clipping, the disabled look,
// bars and the pressed zoom.
#include <filesystem>

#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/layout_preview.h"
#include "ui_test_support.h"

namespace tw::test {
namespace {

class RenderTest : public UiTest {
 protected:
  static ::testing::AssertionResult near(Color4B got, Color4B want, int tol = 4) {
    auto d = [](uint8_t a, uint8_t b) { return std::abs(static_cast<int>(a) - static_cast<int>(b)); };
    if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << +got.r << "," << +got.g << "," << +got.b << ") want ("
                                         << +want.r << "," << +want.g << "," << +want.b << ")";
  }
};

TEST_F(RenderTest, SampleLayoutRendersToPng) {
  auto preview = ui::makeLayoutPreviewScene("ui/sample_all_widgets.json");
  ASSERT_EQ(ui::find(preview.get(), "layout_preview_error"), nullptr);
  director()->replaceScene(preview);
  step(1.f / 60);
  auto* grid = ui::find<ui::GridList>(preview.get(), "GridList_bag");
  for (int i = 0; i < 7; ++i) grid->pushBackDefaultItem();
  auto* list = ui::find<ui::ListView>(preview.get(), "ListView_items");
  auto* model = list->getItem(0);
  for (int i = 0; i < 8; ++i) list->pushBackCustomItem(model->clone());
  auto* table = ui::find<ui::TableView>(preview.get(), "TableView_actions");
  table->setNumberOfCellsCallback([](ui::TableView*) { return size_t{30}; });
  table->setCellSizeCallback([](ui::TableView*, size_t) { return Size{310, 40}; });
  table->setCellAtIndexCallback([](ui::TableView* t, size_t i) {
    auto cell = t->dequeueCell();
    if (!cell) {
      cell = ui::TableViewCell::create();
      auto label = ui::Text::create("", "", 20);
      label->setName("Label_row");
      label->setAnchorPoint(Vec2{0, 0.5f});
      label->setPosition(10, 20);
      cell->addChild(label);
      cell->setBackgroundColor(Color3B{70, 80, 110});
      cell->setBackgroundColorOpacity(i % 2 ? 255 : 128);
    }
    ui::find<ui::Text>(cell.get(), "Label_row")->setString("行动 " + std::to_string(i));
    return cell;
  });
  table->reloadData();
  step(1.f / 60);
  const auto frame = renderFrame();
  // The root panel's background and a panel's own background.
  EXPECT_TRUE(near(pixel(frame, 5, 745), Color4B{34, 40, 52, 255}));
  // Scrolled list content never draws outside the list's box (its clip).
  EXPECT_TRUE(near(pixel(frame, 170, 458), Color4B{34, 40, 52, 255}));
  const auto out = std::filesystem::path(TW_BINARY_DIR) / "ui_sample_all_widgets.png";
  std::string error;
  EXPECT_TRUE(gl().saveScreenshot(out.string(), &error)) << error;
}

TEST_F(RenderTest, BackgroundClippingBarsAndLooks) {
  auto root = ui::Layout::create();
  root->setContentSize(Size{1334, 750});
  root->setBackgroundColor(Color3B{0, 0, 255});
  scene->addChild(root);
  // A clipping panel holding a red panel twice its size: red only inside the box.
  auto clip = ui::Layout::create();
  clip->setContentSize(Size{100, 100});
  clip->setPosition(100, 100);
  clip->setClippingEnabled(true);
  auto big = ui::Layout::create();
  big->setContentSize(Size{300, 300});
  big->setPosition(-100, -100);
  big->setBackgroundColor(Color3B{255, 0, 0});
  clip->addChild(big);
  root->addChild(clip);
  // A loading bar of a white image at 25 %, from the left and from the right.
  TextureCache::getInstance().addTexture("test/white.png", [] {
    std::vector<uint8_t> px(16 * 16 * 4, 255);
    return Texture::fromRGBA(px.data(), 16, 16);
  }());
  auto bar = ui::LoadingBar::create("test/white.png", 25);
  bar->setContentSize(Size{200, 20});
  bar->setAnchorPoint(Vec2{0, 0});
  bar->setPosition(400, 100);
  root->addChild(bar);
  auto barRight = ui::LoadingBar::create("test/white.png", 25);
  barRight->setDirection(ui::LoadingBar::Direction::Right);
  barRight->setContentSize(Size{200, 20});
  barRight->setAnchorPoint(Vec2{0, 0});
  barRight->setPosition(400, 200);
  root->addChild(barRight);
  // A disabled button without a disabled image draws its image grey.
  auto btn = ui::Button::create("test/white.png");
  btn->setContentSize(Size{40, 40});
  btn->setPosition(800, 120);
  btn->setColor(Color3B{255, 0, 0});
  root->addChild(btn);
  // Panel opacity cascades to its children.
  auto faded = ui::Layout::create();
  faded->setContentSize(Size{50, 50});
  faded->setPosition(1000, 100);
  faded->setOpacity(0);
  auto inner = ui::Layout::create();
  inner->setContentSize(Size{50, 50});
  inner->setBackgroundColor(Color3B{0, 255, 0});
  faded->addChild(inner);
  root->addChild(faded);

  auto frame = renderFrame();
  EXPECT_TRUE(near(pixel(frame, 150, 150), Color4B{255, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(frame, 50, 50), Color4B{0, 0, 255, 255}));    // cut by the clip
  EXPECT_TRUE(near(pixel(frame, 250, 150), Color4B{0, 0, 255, 255}));
  EXPECT_TRUE(near(pixel(frame, 420, 110), Color4B{255, 255, 255, 255}));
  EXPECT_TRUE(near(pixel(frame, 480, 110), Color4B{0, 0, 255, 255}));  // past 25 %
  EXPECT_TRUE(near(pixel(frame, 580, 210), Color4B{255, 255, 255, 255}));
  EXPECT_TRUE(near(pixel(frame, 420, 210), Color4B{0, 0, 255, 255}));
  EXPECT_TRUE(near(pixel(frame, 800, 120), Color4B{255, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(frame, 1025, 125), Color4B{0, 0, 255, 255}));  // fully faded
  btn->setEnabled(false);
  frame = renderFrame();
  const Color4B grey = pixel(frame, 800, 120);
  EXPECT_TRUE(grey.r == grey.g && grey.g == grey.b) << +grey.r << "," << +grey.g << "," << +grey.b;

  // Radial progress: a quarter sweeps clockwise from 12 o'clock; reversed, the other way.
  auto pie = ui::ProgressTimer::create("test/white.png");
  pie->setContentSize(Size{100, 100});
  pie->setPosition(1200, 600);  // 1150..1250 x 550..650
  pie->setPercentage(25);
  root->addChild(pie);
  auto bar2 = ui::ProgressTimer::create("test/white.png");
  bar2->setType(ui::ProgressTimer::Type::Bar);
  bar2->setMidpoint(Vec2{0, 0});
  bar2->setBarChangeRate(Vec2{0, 1});
  bar2->setPercentage(40);
  bar2->setContentSize(Size{100, 100});
  bar2->setPosition(1200, 400);  // 1150..1250 x 350..450
  root->addChild(bar2);
  frame = renderFrame();
  EXPECT_TRUE(near(pixel(frame, 1230, 630), Color4B{255, 255, 255, 255}));  // top right
  EXPECT_TRUE(near(pixel(frame, 1170, 630), Color4B{0, 0, 255, 255}));      // top left
  EXPECT_TRUE(near(pixel(frame, 1230, 570), Color4B{0, 0, 255, 255}));      // bottom right
  EXPECT_TRUE(near(pixel(frame, 1200, 380), Color4B{255, 255, 255, 255}));  // bottom 40 %
  EXPECT_TRUE(near(pixel(frame, 1200, 395), Color4B{0, 0, 255, 255}));
  pie->setReverseDirection(true);
  frame = renderFrame();
  EXPECT_TRUE(near(pixel(frame, 1230, 630), Color4B{0, 0, 255, 255}));
  EXPECT_TRUE(near(pixel(frame, 1170, 630), Color4B{255, 255, 255, 255}));

  // Pressed zoom: the look grows by the zoom scale while the finger is down.
  btn->setEnabled(true);
  btn->setColor(Color3B{255, 255, 255});
  frame = renderFrame();
  EXPECT_TRUE(near(pixel(frame, 821, 120), Color4B{0, 0, 255, 255}));
  press({800, 120});
  frame = renderFrame();
  EXPECT_TRUE(near(pixel(frame, 821, 120), Color4B{255, 255, 255, 255}));  // 1.1 x 40 = 44 wide
  release({800, 120});
}


// A clipping panel on fractional points shows its content on exactly the pixels a quad of its
// box covers (the scissor rectangle rounds as the rasteriser does), nested clips cut to the
// overlap of both boxes, and a turned panel still clips (through the stencil).
TEST_F(RenderTest, ClippingCoversTheBoxPixelsAsAQuadWould) {
  struct Box {
    float x, y, w, h;
  };
  // Edges between pixel centres: every rasteriser agrees on these pixels. (An edge exactly on
  // a centre is a tie each implementation breaks its own way: checked apart below.)
  const Box boxes[] = {{100.3f, 50.7f, 80.4f, 60.2f}, {500.f, 300.f, 33.49f, 20.51f}};
  auto bigRed = [] {
    auto big = ui::Layout::create();
    big->setContentSize(Size{600, 600});
    big->setPosition(-300, -300);
    big->setBackgroundColor(Color3B{255, 0, 0});
    return big;
  };
  for (const Box& b : boxes) {
    auto clip = ui::Layout::create();
    clip->setContentSize(Size{b.w, b.h});
    clip->setPosition(b.x, b.y);
    clip->setClippingEnabled(true);
    clip->addChild(bigRed());
    scene->addChild(clip);
  }
  // Nested: an outer clip and an inner one sticking out of it to the right.
  auto outer = ui::Layout::create();
  outer->setContentSize(Size{100, 100});
  outer->setPosition(700, 100);
  outer->setClippingEnabled(true);
  auto innerClip = ui::Layout::create();
  innerClip->setContentSize(Size{100, 50});
  innerClip->setPosition(50, 25);
  innerClip->setClippingEnabled(true);
  innerClip->addChild(bigRed());
  outer->addChild(innerClip);
  scene->addChild(outer);
  const auto clipped = renderFrame();

  scene->removeAllChildren();
  for (const Box& b : boxes) {
    auto quad = ColorLayer::create(Color4B{255, 0, 0, 255}, b.w, b.h);
    quad->setPosition(b.x, b.y);
    scene->addChild(quad);
  }
  auto overlap = ColorLayer::create(Color4B{255, 0, 0, 255}, 50, 50);
  overlap->setPosition(750, 125);
  scene->addChild(overlap);
  const auto quads = renderFrame();
  ASSERT_EQ(clipped.size(), quads.size());
  size_t differing = 0;
  for (size_t i = 0; i < clipped.size(); ++i) differing += clipped[i] != quads[i];
  EXPECT_EQ(differing, 0u);

  // Edges on pixel centres: the inside is clipped in, the outside out; the tied row and column
  // may go either way.
  scene->removeAllChildren();
  auto tie = ui::Layout::create();
  tie->setContentSize(Size{40, 40});
  tie->setPosition(300.5f, 200.5f);
  tie->setClippingEnabled(true);
  tie->addChild(bigRed());
  scene->addChild(tie);
  const auto tied = renderFrame();
  EXPECT_TRUE(near(pixel(tied, 301, 201), Color4B{255, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(tied, 339, 239), Color4B{255, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(tied, 298, 220), Color4B{0, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(tied, 342, 220), Color4B{0, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(tied, 320, 198), Color4B{0, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(tied, 320, 242), Color4B{0, 0, 0, 255}));

  // Turned by 45 degrees: red inside the diamond, none at the corners of its unturned box.
  scene->removeAllChildren();
  auto turned = ui::Layout::create();
  turned->setContentSize(Size{100, 100});
  turned->setAnchorPoint(Vec2{0.5f, 0.5f});
  turned->setPosition(400, 400);
  turned->setRotation(45);
  turned->setClippingEnabled(true);
  turned->addChild(bigRed());
  scene->addChild(turned);
  const auto frame = renderFrame();
  EXPECT_TRUE(near(pixel(frame, 400, 400), Color4B{255, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(frame, 355, 355), Color4B{0, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(frame, 445, 445), Color4B{0, 0, 0, 255}));
}

}  // namespace
}  // namespace tw::test
