/*
 * Empties the shared render caches in one call: registered callbacks run first, in the order they
 * were added, then the built-in caches are cleared.
 */
#include "platform/render/font.h"
#include "platform/render/label.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

#include <vector>

namespace tw {
namespace {
std::vector<std::function<void()>>& releasers() {
  static std::vector<std::function<void()>> list;
  return list;
}
}  // namespace

void addRenderCacheReleaser(std::function<void()> releaser) {
  if (releaser) releasers().push_back(std::move(releaser));
}

void releaseRenderCaches() {
  // The list is kept, so a second call runs the same callbacks again.
  for (const auto& r : releasers()) r();
  BitmapFont::clearCache();
  Label::clearTextCache();
  TextureCache::getInstance().removeAllTextures();
  ShaderCache::getInstance().clear();
  closeAllFonts();
}

}  // namespace tw
