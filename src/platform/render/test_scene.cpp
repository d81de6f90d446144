/*
 * Builds one scene by hand that exercises the drawing nodes together: gradient layer, plain and
 * tinted sprites, nine-slice, outlined and bitmap text, curves, shapes and an inverted clip.
 * Positions are fixed numbers, several of which depend on each other, and the z orders put the
 * background at -10 and the mask at 100, around everything else at 0.
 */
#include "platform/render/test_scene.h"

#include "platform/render/clipping_node.h"
#include "platform/render/draw_node.h"
#include "platform/render/label.h"
#include "platform/render/sprite.h"
#include "platform/scene/node.h"

namespace tw {

std::shared_ptr<Scene> createEngineTestScene() {
  auto scene = Scene::create();
  scene->setName("engine_test");

  auto bg = ColorLayer::create(Color4B{20, 40, 80, 255});
  bg->setGradient(Color4B{110, 160, 220, 255}, Color4B{70, 180, 160, 255});
  scene->addChild(bg, -10, std::string("background"));

  auto logo = Sprite::create("engine/logo.png");
  logo->setPosition(250, 520);
  logo->setScale(1.5f);
  scene->addChild(logo, 0, std::string("logo"));

  auto grey = Sprite::create("engine/logo.png");
  grey->setPosition(470, 520);
  grey->setTint(Tint::Grey);
  scene->addChild(grey, 0, std::string("logo_grey"));

  auto plate = Scale9Sprite::create("engine/plate.png", Rect{16, 16, 16, 16});
  // Set after create(), which gives the plate its image's own size. The labels below sit at x =
  // 280, half of this width, so they have to move if it changes.
  plate->setPreferredSize(Size{560, 200});
  plate->setPosition(960, 520);
  scene->addChild(plate, 0, std::string("plate"));

  TextStyle title;
  title.fontSize = 40;
  title.color = Color4B{80, 40, 10, 255};
  auto caption = Label::createWithStyle("塔恩维克 · 引擎测试", title);
  caption->setPosition(280, 130);
  plate->addChild(caption);
  TextStyle body;
  body.fontSize = 28;
  body.outline = 2;
  body.color = Color4B{255, 250, 230, 255};
  body.outlineColor = Color4B{90, 50, 20, 255};
  auto hello = Label::createWithStyle("你好，世界！欢迎来到冒险。", body);
  hello->setPosition(280, 60);
  hello->setName("hello");
  plate->addChild(hello);

  // Without a label from create() the scene simply has no number.
  if (auto digits = BitmapLabel::create("20261231", "engine/digits.fnt")) {
    digits->setScale(3);
    digits->setPosition(960, 330);
    scene->addChild(digits, 0, std::string("digits"));
  }

  auto curves = DrawNode::create();
  curves->drawCubicBezier(Vec2{700, 120}, Vec2{800, 320}, Vec2{1100, -60}, Vec2{1250, 200}, 64, Color4F{1, 0.8f, 0.2f, 1});
  curves->drawQuadBezier(Vec2{700, 80}, Vec2{975, 260}, Vec2{1250, 80}, 48, Color4F{0.4f, 1, 0.6f, 1});
  const Vec2 tri[3] = {{80, 80}, {260, 80}, {170, 230}};
  curves->drawPolygon(tri, 3, Color4F{0.9f, 0.3f, 0.3f, 1}, 3, Color4F{1, 1, 1, 1});
  curves->drawDot(Vec2{400, 150}, 50, Color4F{0.3f, 0.6f, 1, 1});
  curves->drawSegment(Vec2{480, 100}, Vec2{620, 220}, 6, Color4F{1, 1, 1, 0.8f});
  scene->addChild(curves, 0, std::string("curves"));

  // Darkening with a round hole over the logo.
  auto hole = DrawNode::create();
  // Same centre as the logo, (250, 520); move both together or the hole misses it.
  hole->drawDot(Vec2{250, 520}, 110, Color4F{1, 1, 1, 1});
  auto mask = ClippingNode::create(hole);
  mask->setInverted(true);
  // No size given, so the layer covers 1334 x 750; alpha 150 of 255 darkens by about 59 percent.
  mask->addChild(ColorLayer::create(Color4B{0, 0, 0, 150}));
  scene->addChild(mask, 100, std::string("mask"));
  return scene;
}

}  // namespace tw
