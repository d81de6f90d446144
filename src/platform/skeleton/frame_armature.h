#pragma once
// Frame armatures: named sets of frame animations, read from armature files (".ExportJson",
// our own JSON format, docs/skeleton-format.md "Frame armatures") into one process-wide data
// store, and made into nodes by name. An armature node shows its animations' images one after
// another (FrameAnimation) and is drawn like any sprite.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/node.h"

namespace tw {

class FrameAnimation;

struct ArmatureAnimationData {
  std::string name;
  float fps = 12;
  bool loop = false;
  std::vector<std::string> frames;  ///< image names on the search path, in order
};

struct ArmatureData {
  std::string name;
  std::vector<ArmatureAnimationData> animations;  ///< in file order; index 0 is the first
};

/// The armature data store: armatures registered by file, looked up by armature name.
class ArmatureDataManager {
 public:
  static ArmatureDataManager& getInstance();
  /// Reads an armature file (through the search path) and registers every armature in it,
  /// replacing earlier ones of the same names. A file registered before is not read again.
  /// False, with a report naming the file, when it is missing or malformed (nothing added).
  bool addArmatureFileInfo(const std::string& path);
  /// The armatures of an armature file's text, frame names taken relative to `folder`; false
  /// with the reason when the text is no armature file (the parser the store uses).
  static bool parse(const std::string& text, const std::string& folder, std::vector<ArmatureData>* out,
                    std::string* error);
  const ArmatureData* getArmatureData(const std::string& name) const;
  bool hasArmature(const std::string& name) const { return getArmatureData(name) != nullptr; }
  bool hasFile(const std::string& path) const { return files_.count(path) != 0; }
  void clear();

 private:
  std::map<std::string, ArmatureData> armatures_;
  std::map<std::string, std::vector<std::string>> files_;  ///< file -> armature names
};

/// A node playing one registered armature's animations.
class Armature : public Node {
 public:
  /// Null when no armature of that name is registered (nothing is reported).
  static std::shared_ptr<Armature> create(const std::string& name);
  explicit Armature(ArmatureData data);

  /// Plays the animation at `index` from its first frame; false (nothing changes) when there
  /// is none.
  bool playWithIndex(size_t index);
  bool play(const std::string& animationName);
  void stop();
  bool isPlaying() const;
  /// The playing (or last played) animation's name, "" before any.
  const std::string& currentAnimation() const { return current_; }
  const ArmatureData& data() const { return data_; }
  FrameAnimation* frames() const { return frames_.get(); }
  /// Runs when a non-looping animation has shown its last frame for its full time.
  void setMovementEndCallback(std::function<void(const std::string&)> cb) { onEnd_ = std::move(cb); }

 private:
  ArmatureData data_;
  std::string current_;
  std::shared_ptr<FrameAnimation> frames_;
  std::function<void(const std::string&)> onEnd_;
};

}  // namespace tw
