/*
 * Keeps loaded skeleton data by name in one process-wide map; nodes made from an entry share its
 * data, which stays alive through them after the entry is replaced or removed.
 */
#include "platform/skeleton/skeleton_cache.h"

namespace tw {

SkeletonCache& SkeletonCache::getInstance() {
  static SkeletonCache cache;
  return cache;
}

bool SkeletonCache::addAnimation(const std::string& name, const std::string& dataPath, const std::string& atlasText,
                                 const std::string& atlasFolder, float scale) {
  auto data = SkeletonData::load(dataPath, atlasText, atlasFolder, scale);
  // Leaves before the map is touched, so a failed reload keeps the earlier entry.
  if (!data) return false;
  entries_[name] = std::move(data);
  return true;
}

std::shared_ptr<SkeletonAnimation> SkeletonCache::getAnimation(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : SkeletonAnimation::create(it->second);
}

std::shared_ptr<const SkeletonData> SkeletonCache::getData(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second;
}

}  // namespace tw
