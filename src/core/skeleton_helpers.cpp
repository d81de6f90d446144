/*
 * Builds skeletons from a data file and one atlas text joined from skin atlases and the main
 * atlas. The SpineUtil_ functions give that text to a new skeleton, while the cache's add
 * functions store it under the caller's name; both send the main atlas's folder with it. The frame
 * animation takes the first way, then plays itself and leaves its parent at the end. The shake
 * action stands apart from skeletons.
 */
#include "core/skeleton_helpers.h"

#include <utility>

#include "core/utils.h"
#include "platform/scene/action.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/skeleton/skeleton_cache.h"
#include "platform/sys/files.h"

namespace {

int g_frameAnimations = 0;  // only grows: each frame animation lies above the earlier ones

// The joined text has no path of its own, so the main atlas's folder goes along with it; the
// skins' folders are not passed on. When no folder is found, the string is empty.
std::string atlasFolder(const std::string& atlasPath) {
  return fileGetPath(atlasPath).value_or("");
}

std::shared_ptr<tw::SkeletonAnimation> build(const std::string& dataPath,
                                             const std::string& atlasPath, float scale,
                                             const std::string& atlasText) {
  return tw::SkeletonAnimation::createWithAtlasText(dataPath, atlasText, atlasFolder(atlasPath),
                                                    scale);
}

}  // namespace

std::string mapPoseDataFile(const std::string& dataPath) {
  const auto slash = dataPath.rfind('/');
  const std::size_t at = slash == std::string::npos ? 0 : slash + 1;
  // An empty path or one ending in a slash has no file name and comes back unchanged. For
  // "anim/hero.json", `at` is 5 and the candidate is "anim/map/hero.json"; a bare "hero.json"
  // gives "map/hero.json".
  if (at >= dataPath.size()) return dataPath;
  std::string poses = dataPath.substr(0, at) + "map/" + dataPath.substr(at);
  return tw::Files::instance().exists(poses) ? poses : dataPath;
}

std::string combinedAtlasText(const std::vector<std::string>& skinAtlases,
                              const std::string& atlasPath, const std::string& separator) {
  auto& files = tw::Files::instance();
  std::string text;
  for (const auto& skin : skinAtlases) {
    if (skin.empty()) continue;
    // Trimming leaves the gap to the separator and the text after it: a skin ending in two line
    // feeds still adds just one when the separator is "\n". The gap matters because the atlas
    // format separates pages by blank lines. An unreadable skin is left out together with its
    // separator.
    if (auto content = files.tryRead(skin)) text += stringTrim(*content) + separator;
  }
  return text + files.tryRead(atlasPath).value_or("");
}

std::shared_ptr<tw::SkeletonAnimation> SpineUtil_createSkeletonAnimation(
    const std::string& dataPath, const std::string& atlasPath, float scale,
    const std::optional<std::string>& skinAtlas) {
  std::vector<std::string> skins;
  if (skinAtlas) skins.push_back(*skinAtlas);
  auto skeleton = build(dataPath, atlasPath, scale, combinedAtlasText(skins, atlasPath, "\n"));
  if (skeleton) skeleton->setSkin("normal");
  return skeleton;
}

std::shared_ptr<tw::SkeletonAnimation> SpineUtil_createSkeletonAnimationWithSkins(
    const std::string& dataPath, const std::string& atlasPath, float scale,
    const std::vector<std::string>& skinAtlases) {
  return build(dataPath, atlasPath, scale, combinedAtlasText(skinAtlases, atlasPath, "\n\n"));
}

std::shared_ptr<tw::SkeletonAnimation> CreateAndPlaySpineFrameAnimation(
    const std::string& name, tw::Node* parent, bool loop, bool flip, std::function<void()> onEnd) {
  const std::string data = "frame_anim/" + name + ".json";
  if (!parent || !tw::Files::instance().exists(data)) return nullptr;
  auto skeleton = SpineUtil_createSkeletonAnimation(data, "frame_anim/" + name + ".atlas", 1);
  if (!skeleton) return nullptr;
  if (flip) skeleton->setScale(-1);
  // Raised only once the skeleton exists, so a failed call takes no level; the first animation
  // gets 1001.
  ++g_frameAnimations;
  skeleton->setLocalZOrder(1000 + g_frameAnimations);
  skeleton->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
  skeleton->setPositionY(skeleton->getPositionY() + 100);
  // The listener lives in the skeleton, so a shared_ptr in it would make the skeleton own itself
  // and never be freed.
  tw::SkeletonAnimation* self = skeleton.get();
  skeleton->setEndListener([self, onEnd = std::move(onEnd)](int, const std::string&) {
    self->setVisible(false);
    if (onEnd) onEnd();
    self->runAction(tw::RemoveSelf::create());  // removed after this notice has returned
  });
  // Started after the listener is set, so that its end cannot be missed.
  skeleton->setAnimation(0, "animation", loop);
  parent->addChild(skeleton);
  return skeleton;
}

bool SpineCache_addAnimation(const std::string& cacheName, const std::string& dataPath,
                             const std::string& atlasPath, float scale,
                             const std::optional<std::string>& skinAtlas) {
  std::vector<std::string> skins;
  if (skinAtlas) skins.push_back(*skinAtlas);
  return tw::SkeletonCache::getInstance().addAnimation(
      cacheName, dataPath, combinedAtlasText(skins, atlasPath, "\n"), atlasFolder(atlasPath),
      scale);
}

bool SpineCache_addAnimationList(const std::string& cacheName, const std::string& dataPath,
                                 const std::string& atlasPath, float scale,
                                 const std::vector<std::string>& skinAtlases) {
  return tw::SkeletonCache::getInstance().addAnimation(
      cacheName, dataPath, combinedAtlasText(skinAtlases, atlasPath, "\n"),
      atlasFolder(atlasPath), scale);
}

std::shared_ptr<tw::SkeletonAnimation> SpineCache_getAnimation(const std::string& cacheName) {
  return tw::SkeletonCache::getInstance().getAnimation(cacheName);
}
bool SpineCache_isAnimationExist(const std::string& cacheName) {
  return tw::SkeletonCache::getInstance().isAnimationExist(cacheName);
}
void SpineCache_removeAnimation(const std::string& cacheName) {
  tw::SkeletonCache::getInstance().removeAnimation(cacheName);
}
void SpineCache_destroyInstance() { tw::SkeletonCache::getInstance().clear(); }

// The four moves cancel out in any order: with amplitude 5, (0,5), (-5,0), (5,0) and (0,-5) add up
// to (0,0). The shuffle swaps moves and never drops or doubles one, and the whole shake lasts four
// times `duration`.
std::shared_ptr<tw::Sequence> getRandomShockSequence(float duration, float amplitude) {
  std::vector<tw::ActionPtr> moves{
      tw::MoveBy::create(duration, tw::Vec2{0, amplitude}),
      tw::MoveBy::create(duration, tw::Vec2{-amplitude, 0}),
      tw::MoveBy::create(duration, tw::Vec2{amplitude, 0}),
      tw::MoveBy::create(duration, tw::Vec2{0, -amplitude}),
  };
  for (int n = 0; n < 10; ++n) {
    // Numbers counted from 1 are brought down to vector positions from 0. Equal positions are
    // skipped, so fewer than ten swaps may happen.
    const auto i = static_cast<size_t>(standardRandom(1, 4) - 1);
    const auto j = static_cast<size_t>(standardRandom(1, 3) - 1);
    if (i != j) std::swap(moves[i], moves[j]);
  }
  return tw::Sequence::create(std::move(moves));
}
