// Layout files: our JSON widget tree (kinds, names, geometry, flags, kind properties,
// children), loaded as a screen loads it, then looked up, cloned, drawn into a render queue
// and touched through the director, without a GL context (images are skipped without one).
// Properties: a refused file says why; every widget is found by its name; a clone has as many
// widgets as its model.
#include <string>

#include "fuzz_support.h"
#include "platform/scene/director.h"
#include "platform/scene/render_queue.h"
#include "platform/scene/scene.h"
#include "platform/sys/files.h"
#include "platform/ui/layout_loader.h"

namespace {

size_t countWidgets(const tw::ui::Widget* w) {
  size_t n = 1;
  for (const tw::ui::Widget* c : w->getWidgetChildren()) n += countWidgets(c);
  return n;
}

void checkNames(tw::ui::Widget* root, tw::ui::Widget* w, int& budget) {
  if (--budget < 0) return;
  if (!w->getName().empty()) {
    tw::ui::Widget* found = tw::ui::Widget::find(root, w->getName());
    TW_FUZZ_CHECK(found && found->getName() == w->getName(), "a named widget is found");
  }
  for (tw::ui::Widget* c : w->getWidgetChildren()) checkNames(root, c, budget);
}

std::shared_ptr<tw::Scene> g_scene;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tw::Files::instance().setMissingFileNotice(false);
  tw::ui::setLookupReporter([](const std::string&) {});
  g_scene = tw::Scene::create();
  tw::Director::getInstance()->runWithScene(g_scene);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto root = tw::ui::loadLayoutFromText(twfuzz::text(data, size), "ui/fuzz.json", &error);
  if (!root) {
    TW_FUZZ_CHECK(!error.empty(), "a refused layout says why");
    return 0;
  }
  int budget = 2000;
  checkNames(root.get(), root.get(), budget);
  (void)tw::ui::require<tw::ui::Widget>(root.get(), "no such widget");

  auto copy = root->clone();
  TW_FUZZ_CHECK(copy && countWidgets(copy.get()) == countWidgets(root.get()), "a clone has every widget");

  tw::RenderQueue queue;
  queue.setCullRect(tw::Rect{0, 0, 1334, 750});
  root->visit(queue, tw::AffineTransform::identity(), 0);
  queue.clear();

  auto* director = tw::Director::getInstance();
  g_scene->addChild(root);
  director->step(1.0f / 60);
  using T = tw::InputEvent::Type;
  for (tw::Vec2 p : {tw::Vec2{667, 375}, tw::Vec2{100, 100}, tw::Vec2{1200, 700}}) {
    director->dispatch(tw::InputEvent::touch(T::TouchBegan, 0, p));
    director->dispatch(tw::InputEvent::touch(T::TouchMoved, 0, p + tw::Vec2{30, -40}));
    director->step(1.0f / 60);
    director->dispatch(tw::InputEvent::touch(T::TouchEnded, 0, p + tw::Vec2{30, -40}));
  }
  director->step(0.5f);
  g_scene->removeAllChildren();
  director->step(1.0f / 60);
  return 0;
}
