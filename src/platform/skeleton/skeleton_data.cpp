/*
 * Turns JSON text into checked skeleton data and line-based atlas text into image regions. Loading
 * reads the file, parses it, and adds the atlas once the skeleton itself is good. Parsing goes
 * through bones, slots, skins and animations in that order, because each stage looks up names the
 * earlier ones registered. The two formats treat mistakes differently: a bad value in the JSON
 * refuses the whole skeleton, while a bad atlas line is counted and skipped.
 */
#include "platform/skeleton/skeleton_data.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/sys/files.h"
#include "platform/sys/json_util.h"

namespace tw {
namespace {

using nlohmann::json;

// Carries the reason from a helper deep in the parse up to the catch in SkeletonData::parse. It
// does not derive from std::exception, so it needs its own catch clause.
struct Bad {
  std::string why;
};

// The largest list or object that member accepts.
constexpr size_t kMaxItems = 100000;

float num(const json& o, const char* key, float def, const std::string& where) {
  auto it = o.find(key);
  // Missing and null both mean the default; a value of the wrong type is refused, not replaced.
  if (it == o.end() || it->is_null()) return def;
  if (!it->is_number()) throw Bad{where + "." + key + " is not a number"};
  const double v = it->get<double>();
  // Checked as a double, before the narrowing to float. The limit is on the value as written,
  // before callers apply the scale.
  if (!std::isfinite(v) || std::fabs(v) > 1e7) throw Bad{where + "." + key + " is out of range"};
  return static_cast<float>(v);
}

std::string str(const json& o, const char* key, const std::string& where, bool required = false) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) {
    // Required refuses a missing or null entry; an empty text still passes.
    if (required) throw Bad{where + "." + key + " is missing"};
    return {};
  }
  if (!it->is_string()) throw Bad{where + "." + key + " is not a text"};
  return it->get<std::string>();
}

const json* member(const json& o, const char* key, json::value_t type, const std::string& where) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return nullptr;
  // An empty list passes where an object is wanted, as it has no entries either way.
  if (it->type() != type && !(type == json::value_t::object && it->is_array() && it->empty()))
    throw Bad{where + "." + key + (type == json::value_t::array ? " is not a list" : " is not an object")};
  if (it->size() > kMaxItems) throw Bad{where + "." + key + " has too many entries"};
  // Points into the parsed document, so it is good only while that document lives.
  return &*it;
}

Color4B colour(const std::string& s, const std::string& where) {
  auto hex = [&](size_t i) {
    auto d = [&](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      throw Bad{where + " has a bad colour " + s};
    };
    return static_cast<uint8_t>(d(s[i]) * 16 + d(s[i + 1]));
  };
  // The length is checked first, which keeps the character reads below in range.
  if (s.size() != 7 && s.size() != 9) throw Bad{where + " has a bad colour " + s};
  if (s[0] != '#') throw Bad{where + " has a bad colour " + s};
  // "#FF8000" gives 255, 128, 0 and, with no fourth pair, alpha 255.
  return Color4B{hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : uint8_t{255}};
}

std::string joinFolder(const std::string& folder, const std::string& file) {
  // An absolute file name ignores the folder. Otherwise one slash is put between them if needed:
  // "ui" and "a.png" give "ui/a.png".
  if (folder.empty() || file.empty() || file[0] == '/') return file;
  return folder.back() == '/' ? folder + file : folder + "/" + file;
}

}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::parse(const std::string& text, const std::string& name, float scale,
                                                   std::string* error) {
  // Lets each refusal be a single return: it writes the message if the caller wants one and gives
  // null.
  auto fail = [&](const std::string& why) -> std::shared_ptr<SkeletonData> {
    if (error) *error = "skeleton " + name + ": " + why;
    return nullptr;
  };
  // Written as a negated comparison so that NaN is refused too; infinity falls to the second test.
  if (!(scale > 0) || !std::isfinite(scale)) return fail("bad scale");
  std::string perr;
  std::optional<json> doc = parseJson(text, &perr);
  if (!doc) return fail(perr.empty() ? "not JSON" : perr);
  if (!doc->is_object()) return fail("the top level is not an object");
  auto d = std::make_shared<SkeletonData>();
  d->name_ = name;
  d->scale_ = scale;
  // Covers all the reading below, so a Bad or an exception from the JSON library ends as an error
  // text, and the half-filled object is dropped.
  try {
    const json& root = *doc;
    if (const json* sk = member(root, "skeleton", json::value_t::object, "")) {
      // A side left out counts as 100 before scaling, so 50 at scale 0.5. Without a "skeleton"
      // object size_ keeps its initial value.
      d->size_ = Size{num(*sk, "width", 100, "skeleton") * scale, num(*sk, "height", 100, "skeleton") * scale};
      if (d->size_.width < 0 || d->size_.height < 0) throw Bad{"skeleton size is negative"};
    }
    if (const json* bones = member(root, "bones", json::value_t::array, "")) {
      for (size_t i = 0; i < bones->size(); ++i) {
        const json& b = (*bones)[i];
        const std::string where = "bones[" + std::to_string(i) + "]";
        if (!b.is_object()) throw Bad{where + " is not an object"};
        BoneData bd;
        bd.name = str(b, "name", where, true);
        // Names must be unique because parents, slots and lookups refer to a bone by name alone.
        if (d->boneIndex(bd.name) >= 0) throw Bad{where + " repeats the bone " + bd.name};
        const std::string parent = str(b, "parent", where);
        if (!parent.empty()) {
          // Searches only the bones read so far, and this one is not registered yet. A parent
          // therefore has a lower index than its child, which rules out cycles and lets
          // computePose work in one pass.
          bd.parent = d->boneIndex(parent);
          if (bd.parent < 0) throw Bad{where + " names an unknown (or later) parent " + parent};
        }
        // Distances take the scale; rotation and scale factors stay as written.
        bd.x = num(b, "x", 0, where) * scale;
        bd.y = num(b, "y", 0, where) * scale;
        bd.rotation = num(b, "rotation", 0, where);
        bd.scaleX = num(b, "scaleX", 1, where);
        bd.scaleY = num(b, "scaleY", 1, where);
        // The size before the push is the index the bone is about to get: the third bone gets 2.
        d->boneByName_.emplace(bd.name, static_cast<int>(d->bones_.size()));
        d->bones_.push_back(std::move(bd));
      }
    }
    if (const json* slots = member(root, "slots", json::value_t::array, "")) {
      for (size_t i = 0; i < slots->size(); ++i) {
        const json& s = (*slots)[i];
        const std::string where = "slots[" + std::to_string(i) + "]";
        if (!s.is_object()) throw Bad{where + " is not an object"};
        SlotData sd;
        sd.name = str(s, "name", where, true);
        if (d->slotIndex(sd.name) >= 0) throw Bad{where + " repeats the slot " + sd.name};
        const std::string bone = str(s, "bone", where);
        if (!bone.empty()) {
          // The bone list is complete by now, so a slot may name a bone from anywhere in it.
          sd.bone = d->boneIndex(bone);
          if (sd.bone < 0) throw Bad{where + " names an unknown bone " + bone};
        }
        const std::string c = str(s, "color", where);
        // Without a colour the slot keeps the default of SlotData.
        if (!c.empty()) sd.color = colour(c, where);
        d->slotByName_.emplace(sd.name, static_cast<int>(d->slots_.size()));
        d->slots_.push_back(std::move(sd));
      }
    }
    if (const json* skins = member(root, "skins", json::value_t::object, "")) {
      for (auto& [skin, slots] : skins->items()) {
        const std::string where = "skins." + skin;
        if (!slots.is_object() && !(slots.is_array() && slots.empty())) throw Bad{where + " is not an object"};
        // Creates the entry even for a skin without slots, so skinNames still lists it.
        auto& map = d->skins_[skin];
        for (auto& [slot, a] : slots.items()) {
          const std::string w = where + "." + slot;
          const int si = d->slotIndex(slot);
          // Attachments are stored by slot index, which is why slots are read before skins.
          if (si < 0) throw Bad{w + " names an unknown slot"};
          if (!a.is_object()) throw Bad{w + " is not an object"};
          Attachment at;
          at.image = str(a, "image", w);
          at.x = num(a, "x", 0, w) * scale;
          at.y = num(a, "y", 0, w) * scale;
          at.rotation = num(a, "rotation", 0, w);
          at.scaleX = num(a, "scaleX", 1, w);
          at.scaleY = num(a, "scaleY", 1, w);
          // Zero stands for a size not given; drawing then takes it from the image, or uses 40
          // without one.
          at.width = num(a, "width", 0, w) * scale;
          at.height = num(a, "height", 0, w) * scale;
          if (at.width < 0 || at.height < 0) throw Bad{w + " has a negative size"};
          map[si] = at;
        }
      }
    }
    if (const json* anims = member(root, "animations", json::value_t::object, "")) {
      for (auto& [aname, a] : anims->items()) {
        const std::string where = "animations." + aname;
        if (!a.is_object()) throw Bad{where + " is not an object"};
        AnimationData ad;
        ad.name = aname;
        // Collects the latest event or key time, the duration used when the file gives none.
        float longest = 0;
        if (const json* evs = member(a, "events", json::value_t::array, where)) {
          for (size_t i = 0; i < evs->size(); ++i) {
            const json& e = (*evs)[i];
            const std::string w = where + ".events[" + std::to_string(i) + "]";
            if (!e.is_object()) throw Bad{w + " is not an object"};
            SkeletonEvent ev;
            ev.name = str(e, "name", w);
            ev.time = num(e, "time", 0, w);
            if (ev.time < 0) throw Bad{w + " has a negative time"};
            if (auto it = e.find("int"); it != e.end() && !it->is_null()) {
              // The number must be written as an integer: 2 passes, 2.0 does not.
              if (!it->is_number_integer()) throw Bad{w + ".int is not a whole number"};
              const auto v = it->get<long long>();
              // Tested in the wider type before the cast, so 3000000000 is refused and not cut
              // down to a wrong int.
              if (v < INT32_MIN || v > INT32_MAX) throw Bad{w + ".int is out of range"};
              ev.intValue = static_cast<int>(v);
            }
            ev.floatValue = num(e, "float", 0, w);
            ev.stringValue = str(e, "string", w);
            longest = std::max(longest, ev.time);
            ad.events.push_back(std::move(ev));
          }
        }
        if (const json* tl = member(a, "slots", json::value_t::object, where)) {
          for (auto& [slot, keys] : tl->items()) {
            const std::string w = where + ".slots." + slot;
            if (d->slotIndex(slot) < 0) throw Bad{w + " names an unknown slot"};
            if (!keys.is_array()) throw Bad{w + " is not a list"};
            auto& out = ad.slots[slot];
            for (size_t i = 0; i < keys.size(); ++i) {
              const json& k = keys[i];
              const std::string kw = w + "[" + std::to_string(i) + "]";
              if (!k.is_object()) throw Bad{kw + " is not an object"};
              SlotKey key;
              key.time = num(k, "time", 0, kw);
              if (key.time < 0) throw Bad{kw + " has a negative time"};
              key.x = num(k, "x", 0, kw) * scale;
              key.y = num(k, "y", 0, kw) * scale;
              key.rotation = num(k, "rotation", 0, kw);
              // "scale" sets both axes and an axis of its own overrides it: scale 2 with scaleY 1
              // gives 2 and 1.
              key.scaleX = num(k, "scaleX", num(k, "scale", 1, kw), kw);
              key.scaleY = num(k, "scaleY", num(k, "scale", 1, kw), kw);
              key.alpha = std::clamp(num(k, "alpha", 1, kw), 0.f, 1.f);
              longest = std::max(longest, key.time);
              out.push_back(key);
            }
            // The sampler's binary search needs keys in time order. The stable sort keeps file
            // order for equal times, so two keys at 1 make a jump: motion runs towards the first
            // and goes on from the second.
            std::stable_sort(out.begin(), out.end(), [](const SlotKey& x, const SlotKey& y) { return x.time < y.time; });
          }
        }
        // With a last key at 1.2, an event at 1.5 and no duration given, the animation lasts 1.5.
        ad.duration = num(a, "duration", longest, where);
        if (ad.duration < 0) throw Bad{where + ".duration is negative"};
        // Pulls late events back to the end; slot keys past it keep their times. This comes before
        // sorting, so events at 5 and 4 with duration 3 both move to 3 and stay in file order.
        for (auto& ev : ad.events) ev.time = std::min(ev.time, ad.duration);
        std::stable_sort(ad.events.begin(), ad.events.end(),
                         [](const SkeletonEvent& x, const SkeletonEvent& y) { return x.time < y.time; });
        d->animations_.emplace(aname, std::move(ad));
      }
    }
  } catch (const Bad& b) {
    return fail(b.why);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return d;
}

std::shared_ptr<SkeletonData> SkeletonData::load(const std::string& dataPath, const std::string& atlasText,
                                                 const std::string& atlasFolder, float scale, std::string* error) {
  std::string err;
  std::optional<std::string> text = Files::instance().tryRead(dataPath);
  std::shared_ptr<SkeletonData> d;
  // The path serves as the skeleton's name too, so it appears in messages and on the placeholder
  // box of a skeleton without slots.
  if (!text) err = "skeleton " + dataPath + ": file not found";
  else d = parse(*text, dataPath, scale, &err);
  if (!d) {
    // The failure is logged even when the caller passes no error text to fill.
    log(err);
    if (error) *error = err;
    return nullptr;
  }
  size_t bad = 0;
  // Added after a good parse; bad atlas lines are reported but do not fail the load.
  d->atlas_ = parseAtlas(atlasText, atlasFolder, &bad);
  if (bad) logf("[skeleton] %s: %zu bad atlas line(s) skipped", dataPath.c_str(), bad);
  return d;
}

std::map<std::string, AtlasRegion> SkeletonData::parseAtlas(const std::string& text, const std::string& folder,
                                                            size_t* badLines) {
  std::map<std::string, AtlasRegion> out;
  size_t bad = 0;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // getline leaves the carriage return of Windows line ends, which would otherwise stick to the
    // last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    // Blank lines and comments are passed over without counting as bad.
    if (first == std::string::npos || line[first] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      ++bad;
      continue;
    }
    auto trim = [](std::string s) {
      const size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
      return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    const std::string name = trim(line.substr(0, eq));
    std::istringstream rest(line.substr(eq + 1));
    AtlasRegion r;
    // Reads up to the next blank, so a file name cannot contain spaces.
    rest >> r.file;
    float x, y, w, h;
    // The rectangle is optional but complete: once x is read, the other three must follow. "hero =
    // a.png" alone stands for the whole image, and "hero = a.png 0 0 64 64" for one part of it.
    if (rest >> x) {
      // Width and height must be above zero, because drawing treats the rectangle as a real area
      // of the texture.
      if (!(rest >> y >> w >> h) || x < 0 || y < 0 || !(w > 0) || !(h > 0) || w > 16384 || h > 16384) {
        ++bad;
        continue;
      }
      r.rect = Rect(x, y, w, h);
    }
    std::string extra;
    // A line without a rectangle leaves the stream in a failed state, so it is cleared before
    // looking for leftover words. A fifth number, as in "hero = a.png 0 0 64 64 9", makes the line
    // bad.
    if (name.empty() || r.file.empty() || (rest.clear(), rest >> extra, !extra.empty())) {
      ++bad;
      continue;
    }
    r.file = joinFolder(folder, r.file);
    out.emplace(name, std::move(r));  // the first definition wins
  }
  if (badLines) *badLines = bad;
  return out;
}

int SkeletonData::slotIndex(const std::string& slot) const {
  // Gives -1 for an unknown name, which callers test before using the index.
  auto it = slotByName_.find(slot);
  return it == slotByName_.end() ? -1 : it->second;
}

int SkeletonData::boneIndex(const std::string& bone) const {
  auto it = boneByName_.find(bone);
  return it == boneByName_.end() ? -1 : it->second;
}

std::vector<std::string> SkeletonData::skinNames() const {
  std::vector<std::string> out;
  for (auto& [k, v] : skins_) out.push_back(k);
  return out;
}

const Attachment* SkeletonData::attachment(const std::string& skin, int slot) const {
  // Falls back slot by slot: if a skin holds just a "hat", the body still comes from "default". An
  // unknown skin name gives the default parts throughout.
  if (auto it = skins_.find(skin); it != skins_.end())
    if (auto a = it->second.find(slot); a != it->second.end()) return &a->second;
  if (auto it = skins_.find("default"); it != skins_.end())
    if (auto a = it->second.find(slot); a != it->second.end()) return &a->second;
  return nullptr;
}

const AnimationData* SkeletonData::findAnimation(const std::string& name) const {
  // The pointer leads into this object, so whoever keeps it must keep the data alive as well.
  auto it = animations_.find(name);
  return it == animations_.end() ? nullptr : &it->second;
}

}  // namespace tw
