/*
 * Loads armature descriptions from JSON files into one shared store and builds nodes that play
 * them as image sequences. addArmatureFileInfo reads a file, parse checks and converts it, and the
 * result is kept by armature name. Armature::create copies an entry into the new node, so the file
 * must be added first, and clearing the store later does not affect existing nodes. A node plays
 * by swapping in a new FrameAnimation child for each animation.
 */
#include "platform/skeleton/frame_armature.h"

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/skeleton/frame_animation.h"
#include "platform/sys/files.h"

namespace tw {

namespace {

using nlohmann::json;

constexpr size_t kMaxText = 1 << 20;
constexpr size_t kMaxArmatures = 256;
constexpr size_t kMaxAnimations = 64;
constexpr size_t kMaxFrames = 512;

// A frame name stays inside the armature file's folder: no absolute path, no "..", no
// backslash, no empty part.
bool safeFrameName(const std::string& name) {
  if (name.empty() || name.size() > 256 || name[0] == '/' || name.find('\\') != std::string::npos) return false;
  size_t start = 0;
  // The bound includes name.size() so that a trailing slash is caught: "a/" yields "a", then an
  // empty part, and is refused.
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    // Taken as unsigned so that bytes of 0x80 and up, as in UTF-8 names, do not turn negative and
    // fail the control character test.
    for (unsigned char c : part)
      if (c < 0x20 || c == 0x7f) return false;
    start = end + 1;
  }
  return true;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

ArmatureDataManager& ArmatureDataManager::getInstance() {
  static ArmatureDataManager store;
  return store;
}

bool ArmatureDataManager::parse(const std::string& text, const std::string& folder, std::vector<ArmatureData>* out,
                                std::string* error) {
  // Returns false so that each check can record its reason and leave in one statement; error may
  // be null.
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (text.size() > kMaxText) return fail("too large");
  // The last argument turns exceptions off; malformed text comes back as a discarded value
  // instead.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  // value() throws on anything but an object, so the object check has to come before it. A missing
  // format compares as null and is refused here too.
  if (doc.value("format", json()) != "tw-armature") return fail("format is not \"tw-armature\"");
  const auto arms = doc.find("armatures");
  if (arms == doc.end() || !arms->is_object() || arms->empty()) return fail("armatures: missing or empty");
  if (arms->size() > kMaxArmatures) return fail("armatures: too many");
  // Collected here and moved to out only once everything has passed, so a failure leaves the
  // caller's vector untouched.
  std::vector<ArmatureData> result;
  for (const auto& [name, a] : arms->items()) {
    const std::string where = "armatures." + name;
    if (name.empty()) return fail("an armature without a name");
    if (!a.is_object()) return fail(where + ": not an object");
    const auto anims = a.find("animations");
    if (anims == a.end() || !anims->is_array() || anims->empty()) return fail(where + ".animations: missing or empty");
    if (anims->size() > kMaxAnimations) return fail(where + ".animations: too many");
    ArmatureData d;
    d.name = name;
    for (const json& an : *anims) {
      // The count of animations parsed so far is the zero-based index of this one: the third is
      // reported as animations[2].
      const std::string at = where + ".animations[" + std::to_string(d.animations.size()) + "]";
      if (!an.is_object()) return fail(at + ": not an object");
      ArmatureAnimationData anim;
      const auto n = an.find("name");
      if (n == an.end() || !n->is_string() || n->get<std::string>().empty()) return fail(at + ".name: missing");
      anim.name = n->get<std::string>();
      if (const auto fps = an.find("fps"); fps != an.end()) {
        if (!fps->is_number() || !std::isfinite(fps->get<double>()) || fps->get<double>() <= 0 ||
            fps->get<double>() > 240)
          return fail(at + ".fps: a number in (0, 240]");
        anim.fps = fps->get<float>();
      }
      if (const auto loop = an.find("loop"); loop != an.end()) {
        if (!loop->is_boolean()) return fail(at + ".loop: not true or false");
        anim.loop = loop->get<bool>();
      }
      const auto frames = an.find("frames");
      if (frames == an.end() || !frames->is_array() || frames->empty()) return fail(at + ".frames: missing or empty");
      if (frames->size() > kMaxFrames) return fail(at + ".frames: too many");
      for (const json& f : *frames) {
        if (!f.is_string() || !safeFrameName(f.get<std::string>()))
          return fail(at + ".frames: a frame is not an image name inside the file's folder");
        // Names become paths relative to the same root as the file: folder "hero" and frame
        // "walk/1.png" give "hero/walk/1.png".
        anim.frames.push_back(folder.empty() ? f.get<std::string>() : folder + "/" + f.get<std::string>());
      }
      d.animations.push_back(std::move(anim));
    }
    result.push_back(std::move(d));
  }
  if (out) *out = std::move(result);
  return true;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path) {
  if (hasFile(path)) return true;
  const std::optional<std::string> text = Files::instance().tryRead(path);
  std::string error;
  std::vector<ArmatureData> found;
  if (!text) error = "file not found";
  else parse(*text, folderOf(path), &found, &error);
  // An empty error string is the sign of success, so each failure in parse must give a non-empty
  // reason. A failed file changes neither map.
  if (!error.empty()) {
    logf("[armature] %s: %s", path.c_str(), error.c_str());
    return false;
  }
  std::vector<std::string>& names = files_[path];
  for (ArmatureData& d : found) {
    names.push_back(d.name);
    std::string key = d.name;
    // An armature of the same name from an earlier file is overwritten.
    armatures_[key] = std::move(d);
  }
  return true;
}

// The pointer leads into the store and is dead after clear(), so callers should copy what they
// keep, as create does.
const ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) const {
  const auto it = armatures_.find(name);
  return it == armatures_.end() ? nullptr : &it->second;
}

void ArmatureDataManager::clear() {
  armatures_.clear();
  files_.clear();
}

// ---------------------------------------------------------------- the node

std::shared_ptr<Armature> Armature::create(const std::string& name) {
  const ArmatureData* d = ArmatureDataManager::getInstance().getArmatureData(name);
  if (!d) return nullptr;
  return std::make_shared<Armature>(*d);
}

Armature::Armature(ArmatureData data) : data_(std::move(data)) {
  setName(data_.name);
  setAnchorPoint(Vec2{0.5f, 0.5f});
  // At rest it shows the first animation's first frame.
  const ArmatureAnimationData& first = data_.animations.front();
  // Constructed directly because FrameAnimation::create would start playing at once; the texture
  // is therefore set by hand.
  frames_ = std::make_shared<FrameAnimation>(first.frames, first.fps, false);
  frames_->setTexture(first.frames.front());
  addChild(frames_);
}

bool Armature::playWithIndex(size_t index) {
  if (index >= data_.animations.size()) return false;
  const ArmatureAnimationData& a = data_.animations[index];
  // This can run inside the old child's own end callback, when a listener starts the next
  // animation. FrameAnimation::advance holds a reference to that child, so it outlives its
  // replacement here.
  if (frames_) frames_->removeFromParent();
  frames_ = std::make_shared<FrameAnimation>(a.frames, a.fps, a.loop);
  current_ = a.name;
  // A plain pointer, because this node owns the child and the child owns the callback: a shared
  // pointer here would close an ownership cycle.
  Armature* self = this;
  const std::string name = a.name;
  if (!a.loop)
    frames_->setEndCallback([self, name] {
      if (self->onEnd_) {
        auto cb = self->onEnd_;
        cb(name);
      }
    });
  addChild(frames_);
  frames_->play();
  return true;
}

bool Armature::play(const std::string& animationName) {
  // The first match wins. parse accepts duplicate names, and a later duplicate can be reached only
  // by index. An unknown name leaves the current animation as it is.
  for (size_t i = 0; i < data_.animations.size(); ++i)
    if (data_.animations[i].name == animationName) return playWithIndex(i);
  return false;
}

void Armature::stop() {
  // Freezes the current frame. The end callback does not run, since advance returns early once
  // playing is off.
  if (frames_) frames_->stop();
}

bool Armature::isPlaying() const { return frames_ && frames_->isPlaying(); }

}  // namespace tw
