/*
 * Builds a black scene with one looping skeleton and plays one-shot hit effects over it, each of
 * which removes itself when its animation completes.
 */
#include "devtools/spine_anim_demo.h"

#include "core/skeleton_helpers.h"
#include "devtools/file_check.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/sys/files.h"
#include "platform/ui/ui.h"

std::shared_ptr<SpineAnimDemo> SpineAnimDemo::create() {
  auto scene = std::make_shared<SpineAnimDemo>();
  scene->setName("SpineAnimDemo");
  scene->addChild(filecheck::blackBackdrop());
  // If the sample cannot be created, the scene still opens and monster stays null.
  if (auto sample = SpineUtil_createSkeletonAnimation(kSampleData, kSampleAtlas, 1.f)) {
    sample->setName("monster");
    sample->setPosition(tw::Vec2{300, 140});
    sample->setAnimation(0, "stay", true);
    scene->monster = sample.get();
    scene->addChild(sample);
  }
  return scene;
}

tw::Node* SpineAnimDemo::showHitEffect(const std::string& name) {
  // The name becomes part of a file path, so it is checked before any path is built.
  if (!filecheck::isPlainValue(name)) return nullptr;
  const std::string data = "spine_effect/battle/" + name + ".json";
  if (!tw::Files::instance().exists(data)) return nullptr;
  auto fx = tw::SkeletonAnimation::createWithFiles(data, "spine_effect/battle/" + name + ".atlas", 1.f);
  if (!fx) return nullptr;
  fx->setName("hit_effect_" + name);
  fx->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
  fx->setPosition(tw::Vec2{800, 200});
  tw::Node* raw = fx.get();
  std::weak_ptr<tw::Node> weak = fx;
  // Hiding comes first, so a repeated completion returns early. Removal waits for an action on the
  // scene, which keeps the effect from being destroyed inside its own callback.
  fx->setCompleteListener([this, weak](int, const std::string&, int) {
    auto node = weak.lock();
    if (!node || !node->isVisible()) return;
    node->setVisible(false);
    runAction(tw::CallFunc::create([weak] {
      if (auto n = weak.lock()) n->removeFromParent();
    }));
  });
  fx->setAnimation(0, "animation", false);
  addChild(fx, 9999);
  return raw;
}
