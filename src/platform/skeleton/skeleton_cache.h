#pragma once
// Named skeleton data kept for reuse: add once, then make any number of skeleton nodes from it.
#include <map>
#include <memory>
#include <string>

#include "platform/skeleton/skeleton_animation.h"

namespace tw {

class SkeletonCache {
 public:
  static SkeletonCache& getInstance();
  /// Loads the data file with the atlas text (images found in `atlasFolder`) under `name`,
  /// replacing an earlier entry. False (nothing added) when the file is missing or malformed.
  bool addAnimation(const std::string& name, const std::string& dataPath, const std::string& atlasText,
                    const std::string& atlasFolder, float scale = 1);
  /// A new skeleton node sharing the cached data, or null for an unknown name.
  std::shared_ptr<SkeletonAnimation> getAnimation(const std::string& name) const;
  std::shared_ptr<const SkeletonData> getData(const std::string& name) const;
  bool isAnimationExist(const std::string& name) const { return entries_.count(name) != 0; }
  void removeAnimation(const std::string& name) { entries_.erase(name); }
  /// Drops every entry (nodes already made keep their data).
  void clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }

 private:
  std::map<std::string, std::shared_ptr<const SkeletonData>> entries_;
};

}  // namespace tw
