#pragma once
// Skeleton data: our own skeleton JSON (docs/skeleton-format.md) plus atlas text, parsed once
// and shared by every skeleton node made from it. No GL here.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/types.h"

namespace tw {

/// A timed event of an animation with its values.
struct SkeletonEvent {
  std::string name;
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

/// One key of a slot's timeline; values between keys are linear.
struct SlotKey {
  float time = 0;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, alpha = 1;
};

struct AnimationData {
  std::string name;
  float duration = 0;
  std::vector<SkeletonEvent> events;              ///< sorted by time (stable)
  std::map<std::string, std::vector<SlotKey>> slots;  ///< slot name -> keys sorted by time
};

struct BoneData {
  std::string name;
  int parent = -1;  ///< index into bones, -1 for a root
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

/// What a slot shows under one skin.
struct Attachment {
  std::string image;  ///< atlas name ("" = a placeholder box)
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  float width = 0, height = 0;  ///< 0 = the image's own size (placeholder: 40 x 40)
};

struct SlotData {
  std::string name;
  int bone = -1;  ///< index into bones, -1 = the skeleton's origin
  Color4B color{255, 255, 255, 255};
};

/// One region of the atlas text: an image file (resolved against the atlas folder) and
/// optionally a rectangle of it in pixels (origin top-left).
struct AtlasRegion {
  std::string file;
  std::optional<Rect> rect;
};

class SkeletonData {
 public:
  /// Parses skeleton JSON text. `name` is used in error messages. Null (and *error) when the
  /// text is malformed; never throws.
  static std::shared_ptr<SkeletonData> parse(const std::string& json, const std::string& name,
                                             float scale = 1, std::string* error = nullptr);
  /// Reads `dataPath` through the files search path and parses it with the atlas text; a
  /// missing or malformed file is reported (with its name) and gives null.
  static std::shared_ptr<SkeletonData> load(const std::string& dataPath, const std::string& atlasText,
                                            const std::string& atlasFolder, float scale = 1,
                                            std::string* error = nullptr);

  /// Parses atlas text into regions (first definition of a name wins); bad lines are skipped
  /// and counted in *badLines.
  static std::map<std::string, AtlasRegion> parseAtlas(const std::string& text, const std::string& folder,
                                                       size_t* badLines = nullptr);

  const std::string& name() const { return name_; }
  float scale() const { return scale_; }
  Size size() const { return size_; }
  const std::vector<BoneData>& bones() const { return bones_; }
  const std::vector<SlotData>& slots() const { return slots_; }  ///< in draw order
  int slotIndex(const std::string& slot) const;
  int boneIndex(const std::string& bone) const;
  bool hasSkin(const std::string& skin) const { return skins_.count(skin) != 0; }
  std::vector<std::string> skinNames() const;
  /// Slot index -> attachment of the skin (the "default" skin fills what a skin lacks).
  const Attachment* attachment(const std::string& skin, int slot) const;
  const AnimationData* findAnimation(const std::string& name) const;
  const std::map<std::string, AnimationData>& animations() const { return animations_; }
  const std::map<std::string, AtlasRegion>& atlas() const { return atlas_; }
  void setAtlas(std::map<std::string, AtlasRegion> atlas) { atlas_ = std::move(atlas); }

 private:
  std::string name_;
  float scale_ = 1;
  Size size_{100, 100};
  std::vector<BoneData> bones_;
  std::vector<SlotData> slots_;
  std::unordered_map<std::string, int> boneByName_;  ///< name -> index into bones_
  std::unordered_map<std::string, int> slotByName_;  ///< name -> index into slots_
  std::map<std::string, std::map<int, Attachment>> skins_;
  std::map<std::string, AnimationData> animations_;
  std::map<std::string, AtlasRegion> atlas_;
};

}  // namespace tw
