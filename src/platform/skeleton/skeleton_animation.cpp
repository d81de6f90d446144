/*
 * Poses a skeleton and turns its slots into textured quads. On a timer step, advance moves the
 * animation state on, computePose rebuilds bones_ and poses_ from it, and followAttachments places
 * the riding children. Drawing comes later and reads poses_ without changing them, filling quads_
 * and handing the queue one command that points into that vector. Slot and bone indexes from the
 * shared data index poses_ and bones_ directly, so computePose has to run before anything reads
 * them; the constructor sees to that.
 */
#include "platform/skeleton/skeleton_animation.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/base/log.h"
#include "platform/render/font.h"
#include "platform/render/render_commands.h"
#include "platform/scene/render_queue.h"
#include "platform/sys/files.h"

namespace tw {
namespace {

// Names the one timer a node keeps, so startTimer can ask whether it runs and the destructor can
// remove it.
const std::string kAdvanceTimer = "tw.skeleton.advance";
constexpr float kDegToRad = 3.14159265358979f / 180.f;

// Clockwise rotation in degrees, like nodes.
AffineTransform trs(float x, float y, float rotation, float sx, float sy) {
  // Scale is applied before the turn: at 90 degrees with unit scales the four matrix terms are 0,
  // -1, 1, 0.
  const float r = rotation * kDegToRad, c = std::cos(r), s = std::sin(r);
  return AffineTransform{c * sx, -s * sx, s * sy, c * sy, x, y};
}

// Borrows the node's quads without copying them, so the vector must stay unchanged until execute
// has run.
struct QuadListCommand final : RenderCommand {
  const SkeletonAnimation::Quad* quads;
  size_t count;
  QuadListCommand(const SkeletonAnimation::Quad* q, size_t n) : quads(q), count(n) {}
  void execute(GraphicsBackend& gfx) override {
    auto* gl = dynamic_cast<GLBackend*>(&gfx);
    // A backend other than GLBackend gets nothing drawn.
    if (!gl) return;
    for (size_t i = 0; i < count; ++i) gl->drawQuad(quads[i].texture, quads[i].program, quads[i].blend, quads[i].v);
  }
  bool hash(uint64_t& out) const override {
    // Mixes in the count and then the quads in draw order, not the address of the list, so a moved
    // vector does not change the result.
    uint64_t h = hashWord(0x51, count);
    for (size_t i = 0; i < count; ++i) h = hashQuad(h, quads[i].texture, quads[i].program, quads[i].blend, quads[i].v);
    out = h;
    return true;
  }
};

std::map<std::string, TexturePtr>& labelTextures() {
  static std::map<std::string, TexturePtr> m;
  // The static initialiser runs once, on the first call, so the releaser is registered a single
  // time. The map is static too, which lets the lambda use it without a capture.
  static const bool registered = [] {
    addRenderCacheReleaser([] { m.clear(); });
    return true;
  }();
  (void)registered;
  return m;
}

TexturePtr labelTexture(const std::string& text) {
  auto& m = labelTextures();
  // A null texture is a valid hit: text that could not be rasterised is stored as null and not
  // tried again until the map is cleared.
  if (auto it = m.find(text); it != m.end()) return it->second;
  TexturePtr t;
  TextStyle st;
  st.fontSize = 14;
  st.outline = 1;
  RasterText r;
  if (!text.empty() && rasterizeText(text, st, r) && r.width > 0 && r.height > 0)
    t = Texture::fromRGBA(r.rgba.data(), r.width, r.height);
  m.emplace(text, t);
  return t;
}

Color4B placeholderColour(const std::string& name) {
  // An FNV-1a hash of the name, so a given name keeps its colour. Seven bits go to each channel,
  // giving 80 to 207: neither very dark nor full white.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return Color4B{static_cast<uint8_t>(80 + (h & 0x7F)), static_cast<uint8_t>(80 + ((h >> 8) & 0x7F)),
                 static_cast<uint8_t>(80 + ((h >> 16) & 0x7F)), 255};
}

std::string folderOf(const std::string& path) {
  // The slash is kept: "ui/hero.atlas" gives "ui/", and a bare "hero.atlas" gives "".
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Interpolated key of a timeline at time t.
SlotKey sample(const std::vector<SlotKey>& keys, double t) {
  if (keys.empty()) return {};
  // Outside the keys the first or last one holds. That also puts t strictly inside the list below,
  // so both neighbours exist.
  if (t <= keys.front().time) return keys.front();
  if (t >= keys.back().time) return keys.back();
  // Finds the first key later than t. With keys at 0, 1 and 2, t = 1.5 lies between the last two
  // and f is 0.5.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](double v, const SlotKey& k) { return v < k.time; });
  const SlotKey& b = *it;
  const SlotKey& a = *(it - 1);
  const float span = b.time - a.time;
  const float f = span > 0 ? static_cast<float>((t - a.time) / span) : 1.f;
  // Rotation is mixed as a plain number: halfway from 350 to 10 is 180, while 350 to 370 turns 20
  // degrees forward.
  auto mix = [f](float x, float y) { return x + (y - x) * f; };
  return SlotKey{static_cast<float>(t), mix(a.x, b.x), mix(a.y, b.y), mix(a.rotation, b.rotation),
                 mix(a.scaleX, b.scaleX), mix(a.scaleY, b.scaleY), mix(a.alpha, b.alpha)};
}

}  // namespace

std::shared_ptr<SkeletonAnimation> SkeletonAnimation::create(std::shared_ptr<const SkeletonData> data) {
  if (!data) return nullptr;
  auto s = std::make_shared<SkeletonAnimation>(std::move(data));
  // Started here and not in the constructor, because advance calls shared_from_this, which needs a
  // shared owner. A node made directly gets its timer in onEnter.
  s->startTimer();
  return s;
}

std::shared_ptr<SkeletonAnimation> SkeletonAnimation::createWithAtlasText(const std::string& dataPath,
                                                                          const std::string& atlasText,
                                                                          const std::string& atlasFolder, float scale) {
  return create(SkeletonData::load(dataPath, atlasText, atlasFolder, scale));
}

std::shared_ptr<SkeletonAnimation> SkeletonAnimation::createWithFiles(const std::string& dataPath,
                                                                      const std::string& atlasPath, float scale) {
  std::string atlas;
  if (!atlasPath.empty()) atlas = Files::instance().tryRead(atlasPath).value_or(std::string());
  // Image names in the atlas are taken relative to the folder of the atlas file.
  return createWithAtlasText(dataPath, atlas, folderOf(atlasPath), scale);
}

// Needs non-null data. data_ is declared before state_, so the moved pointer is in place when
// state_ is built from it.
SkeletonAnimation::SkeletonAnimation(std::shared_ptr<const SkeletonData> data)
    : data_(std::move(data)), state_(data_) {
  // Gives bones_ and poses_ their full size, so positions, bounds and drawing work before the
  // first step.
  computePose();
}

// The timer's callback holds a bare this and must not outlive the node.
SkeletonAnimation::~SkeletonAnimation() { unschedule(kAdvanceTimer); }

void SkeletonAnimation::startTimer() {
  // Both create and onEnter come here, so a timer already running is left alone.
  if (!isScheduled(kAdvanceTimer)) schedule([this](float dt) { advance(dt); }, 0, kAdvanceTimer);
}

void SkeletonAnimation::onEnter() {
  Node::onEnter();
  startTimer();  // a removal with cleanup stopped it
}

bool SkeletonAnimation::setSkin(const std::string& skin) {
  if (!data_->hasSkin(skin)) return false;
  // No new pose is needed: the skin is looked up when drawing or measuring and does not move
  // slots.
  skin_ = skin;
  return true;
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
  const bool ok = state_.setAnimation(track, name, loop);
  // Shows the new animation's pose at once; attached children follow at the next advance.
  computePose();
  return ok;
}

bool SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
  return state_.addAnimation(track, name, loop, delay);
}

void SkeletonAnimation::setTimeScale(float s) {
  // NaN compares false with both limits, so the clamp would let it through.
  if (std::isnan(s)) return;
  timeScale_ = std::clamp(s, 0.f, 100.f);
}

void SkeletonAnimation::advance(float dt) {
  auto keep = shared_from_this();  // a listener may remove this node from its parent
  // With no usable step the state stands still, but the pose and children are still refreshed. A
  // dt of 0.02 at time scale 2.5 moves the tracks by 0.05.
  if (std::isfinite(dt) && dt > 0 && timeScale_ > 0) state_.update(dt * timeScale_);
  computePose();
  followAttachments();
}

void SkeletonAnimation::computePose() {
  const auto& bones = data_->bones();
  bones_.resize(bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    const BoneData& b = bones[i];
    AffineTransform local = trs(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
    // One pass is enough because parsing accepts only parents listed earlier, so the parent's
    // matrix is already final.
    bones_[i] = b.parent >= 0 ? bones_[static_cast<size_t>(b.parent)] * local : local;
  }
  const auto& slots = data_->slots();
  // Starts from the rest pose with alpha 1, so a slot that is no longer keyed does not keep its
  // last animated state.
  poses_.assign(slots.size(), Pose{});
  std::vector<SlotKey> keys(slots.size());
  std::vector<bool> keyed(slots.size(), false);
  for (int t = 0; t < AnimationState::kMaxTracks; ++t) {
    const TrackEntry* e = state_.current(t);
    // An entry still waiting out its delay has no effect on the pose.
    if (!e || !e->animation || e->delay > 0) continue;
    for (auto& [slot, tl] : e->animation->slots) {
      const int si = data_->slotIndex(slot);
      if (si < 0) continue;
      // Tracks run upwards and a later one replaces the whole key, without blending: if tracks 0
      // and 2 key the same slot, position, scale and alpha all come from track 2.
      keys[static_cast<size_t>(si)] = sample(tl, e->time);
      keyed[static_cast<size_t>(si)] = true;
    }
  }
  for (size_t i = 0; i < slots.size(); ++i) {
    AffineTransform w = slots[i].bone >= 0 ? bones_[static_cast<size_t>(slots[i].bone)] : AffineTransform{};
    if (keyed[i]) {
      const SlotKey& k = keys[i];
      // Multiplied on the right, so the key moves the slot within its bone's space; a slot without
      // a bone moves around the skeleton's origin.
      w = w * trs(k.x, k.y, k.rotation, k.scaleX, k.scaleY);
      poses_[i].alpha = k.alpha;
    }
    poses_[i].world = w;
  }
}

int SkeletonAnimation::resolveWhere(const std::string& where, bool& isSlot) const {
  // A slot wins over a bone of the same name. isSlot tells the caller whether the index belongs to
  // poses_ or bones_.
  int i = data_->slotIndex(where);
  isSlot = i >= 0;
  if (i < 0) i = data_->boneIndex(where);
  return i;
}

bool SkeletonAnimation::slotPosition(const std::string& where, Vec2& out) const {
  bool isSlot = false;
  const int i = resolveWhere(where, isSlot);
  if (i < 0) return false;
  const AffineTransform& w = isSlot ? poses_[static_cast<size_t>(i)].world : bones_[static_cast<size_t>(i)];
  out = w.apply(Vec2{0, 0});
  return true;
}

bool SkeletonAnimation::attach(std::shared_ptr<Node> child, const std::string& where) {
  if (!child) return false;
  bool isSlot = false;
  const int i = resolveWhere(where, isSlot);
  if (i < 0) return false;
  if (child->getParent() != this) {
    // The by-value shared pointer keeps the child alive between leaving its old parent and joining
    // this one.
    if (child->getParent()) child->removeFromParent(false);
    addChild(child);
  }
  // Records are followed in order, so a child attached twice ends up at the place named last.
  attached_.push_back(Attached{child, i, isSlot});
  followAttachments();
  return true;
}

void SkeletonAnimation::detach(Node* child) {
  // Ends the following only: the node stays a child here at its last position. Records of nodes
  // already gone are dropped as well.
  attached_.erase(std::remove_if(attached_.begin(), attached_.end(),
                                 [child](const Attached& a) {
                                   auto n = a.node.lock();
                                   return !n || n.get() == child;
                                 }),
                  attached_.end());
}

void SkeletonAnimation::followAttachments() {
  for (size_t k = 0; k < attached_.size();) {
    auto n = attached_[k].node.lock();
    // A child that has died or moved to another parent loses its record. Erasing shifts the next
    // record into place k, so k stays put.
    if (!n || n->getParent() != this) {
      attached_.erase(attached_.begin() + static_cast<ptrdiff_t>(k));
      continue;
    }
    const Attached& a = attached_[k];
    const AffineTransform& w = a.slot ? poses_[static_cast<size_t>(a.index)].world : bones_[static_cast<size_t>(a.index)];
    // Only the position follows; the child keeps its own rotation and scale.
    n->setPosition(w.apply(Vec2{0, 0}));
    ++k;
  }
}

Rect SkeletonAnimation::getSkeletonBounds() const {
  const auto& slots = data_->slots();
  const auto& atlas = data_->atlas();
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    const Attachment* a = data_->attachment(skin_, static_cast<int>(i));
    if (!a || poses_[i].alpha * slots[i].color.a <= 0) continue;
    float w = a->width, h = a->height;
    // A missing side is filled in by itself, from the image size times the data scale, or 40
    // without an image size. A 100x60 region at scale 0.5 with a given width of 80 measures 80x30.
    if (w <= 0 || h <= 0) {
      Size s{40, 40};
      if (auto r = a->image.empty() ? atlas.end() : atlas.find(a->image); r != atlas.end()) {
        if (r->second.rect) s = r->second.rect->size * data_->scale();
        else if (auto t = TextureCache::getInstance().getTextureForKey(r->second.file)) s = t->size() * data_->scale();
      }
      if (w <= 0) w = s.width;
      if (h <= 0) h = s.height;
    }
    const AffineTransform m = poses_[i].world * trs(a->x, a->y, a->rotation, a->scaleX, a->scaleY);
    // Parts are centred on their own origin, as in draw.
    const Rect r = m.apply(Rect(-w / 2, -h / 2, w, h));
    if (!any) {
      x0 = r.getMinX(); y0 = r.getMinY(); x1 = r.getMaxX(); y1 = r.getMaxY();
      any = true;
    } else {
      x0 = std::min(x0, r.getMinX()); y0 = std::min(y0, r.getMinY());
      x1 = std::max(x1, r.getMaxX()); y1 = std::max(y1, r.getMaxY());
    }
  }
  if (!any) {
    const Size s = data_->size();
    // The origin is the bottom centre: 100x200 gives x from -50 to 50 and y from 0 to 200. This
    // also applies when the parts are all hidden.
    return Rect(-s.width / 2, 0, s.width, s.height);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

void SkeletonAnimation::setTint(Tint tint, const Color4B& overlay) {
  tint_ = tint;
  overlay_ = overlay;
  // Drops a program given by setProgram too. The lookup waits for the next draw, and Tint::Normal
  // goes without a program.
  program_.reset();
  programDirty_ = tint != Tint::Normal;
}

void SkeletonAnimation::setProgram(ShaderProgramPtr program) {
  // Clearing the flag below keeps a pending tint from replacing this program at the next draw.
  program_ = std::move(program);
  programDirty_ = false;
}

void SkeletonAnimation::releaseSharedTextures() { labelTextures().clear(); }

void SkeletonAnimation::draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) {
  // The command from the previous draw points into quads_, so it must have run before this node is
  // drawn again.
  quads_.clear();
  frameTextures_.clear();
  placeholders_ = 0;
  if (programDirty_) {
    program_ = ShaderCache::getInstance().tint(tint_, overlay_);
    programDirty_ = false;
  }
  const ShaderProgram* prog = program_.get();
  const Color3B dc = getDisplayedColor();
  const float dop = getDisplayedOpacity() / 255.f;
  const Rect cull = q.cullRect();

  auto emit = [&](const Texture* tex, Rect uv, const AffineTransform& m, float w, float h, Color4B c) -> bool {
    const Vec2 p[4] = {m.apply(Vec2{-w / 2, -h / 2}), m.apply(Vec2{w / 2, -h / 2}), m.apply(Vec2{-w / 2, h / 2}),
                       m.apply(Vec2{w / 2, h / 2})};
    // Tests the upright box around the turned corners, which may keep a quad just outside the view
    // but does not drop a visible one.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& v : p) {
      x0 = std::min(x0, v.x); x1 = std::max(x1, v.x); y0 = std::min(y0, v.y); y1 = std::max(y1, v.y);
    }
    if (!Rect(x0, y0, x1 - x0, y1 - y0).intersectsRect(cull)) return false;
    Quad qd{tex, prog, BlendMode::Normal, {}};
    const float u0 = uv.getMinX(), u1 = uv.getMaxX(), v0 = uv.getMinY(), v1 = uv.getMaxY();
    // The corners at -h/2 take the largest v, so the image row with the smallest v lies at +h/2.
    const float uu[4] = {u0, u1, u0, u1}, vv[4] = {v1, v1, v0, v0};
    for (int i = 0; i < 4; ++i) qd.v[i] = Vertex{p[i].x, p[i].y, c.r, c.g, c.b, c.a, uu[i], vv[i]};
    quads_.push_back(qd);
    return true;
  };
  auto tinted = [&](Color4B c, float alpha) {
    // Adding 127 rounds to nearest: 255 by 128 gives 128. Opacity goes into alpha alone, not into
    // the colour channels.
    auto m = [](unsigned a, unsigned b) { return static_cast<uint8_t>((a * b + 127) / 255); };
    return Color4B{m(c.r, dc.r), m(c.g, dc.g), m(c.b, dc.b),
                   static_cast<uint8_t>(std::clamp(std::lround(c.a * alpha * dop), 0L, 255L))};
  };
  auto placeholder = [&](const std::string& label, const AffineTransform& m, float w, float h, float alpha) {
    const Color4B fill = tinted(placeholderColour(label), alpha);
    // The fill decides for the whole box: when it is culled, edges and label are skipped and
    // nothing is counted.
    if (!emit(nullptr, Rect(0, 0, 1, 1), m, w, h, fill)) return;  // off screen
    ++placeholders_;
    const Color4B edge = tinted(Color4B{255, 255, 255, 230}, alpha);
    const float t = 2;
    // Edges lie inside the box: for h = 40 the strip is centred at 19 and covers 18 to 20.
    emit(nullptr, Rect(0, 0, 1, 1), m * AffineTransform::translation(0, h / 2 - t / 2), w, t, edge);
    emit(nullptr, Rect(0, 0, 1, 1), m * AffineTransform::translation(0, -h / 2 + t / 2), w, t, edge);
    emit(nullptr, Rect(0, 0, 1, 1), m * AffineTransform::translation(-w / 2 + t / 2, 0), t, h, edge);
    emit(nullptr, Rect(0, 0, 1, 1), m * AffineTransform::translation(w / 2 - t / 2, 0), t, h, edge);
    if (TexturePtr lt = labelTexture(label)) {
      frameTextures_.push_back(lt);
      // Labels stay readable on a mirrored figure.
      const bool mirrored = m.a * m.d - m.b * m.c < 0;
      // Mirroring makes the determinant negative, and one more flip on x makes it positive again.
      // Two negative scales are a half turn and need no flip.
      const AffineTransform lm = mirrored ? m * AffineTransform::scale(-1, 1) : m;
      emit(lt.get(), Rect(0, 0, 1, 1), lm, lt->size().width, lt->size().height, tinted(Color4B{255, 255, 255, 255}, alpha));
    }
  };

  const auto& slots = data_->slots();
  const auto& atlas = data_->atlas();
  if (slots.empty() && data_->size().width > 0 && data_->size().height > 0) {
    const Size s = data_->size();
    // Raised by half the height so the box stands on the origin.
    placeholder(data_->name(), world * AffineTransform::translation(0, s.height / 2), s.width, s.height, 1);
  }
  for (size_t i = 0; i < slots.size(); ++i) {
    const Attachment* a = data_->attachment(skin_, static_cast<int>(i));
    if (!a) continue;
    const float alpha = poses_[i].alpha * slots[i].color.a / 255.f;
    if (alpha <= 0) continue;
    const AffineTransform m = world * poses_[i].world * trs(a->x, a->y, a->rotation, a->scaleX, a->scaleY);
    // Alpha is 255 here because the slot's own alpha is already in the factor above and would
    // count twice.
    const Color4B sc{slots[i].color.r, slots[i].color.g, slots[i].color.b, 255};
    auto region = a->image.empty() ? atlas.end() : atlas.find(a->image);
    if (region == atlas.end()) {
      const float w = a->width > 0 ? a->width : 40, h = a->height > 0 ? a->height : 40;
      placeholder(slots[i].name, m, w, h, alpha);
      continue;
    }
    TexturePtr tex = TextureCache::getInstance().addImage(region->second.file);
    if (!tex) continue;
    // Quads hold bare texture pointers, so this reference keeps the texture alive until the next
    // draw.
    frameTextures_.push_back(tex);
    const Size ts = tex->size();
    Rect px = region->second.rect.value_or(Rect(0, 0, ts.width, ts.height));
    // Pixels become fractions of the texture: x 64 and width 32 in a 128 wide image give 0.5 and
    // 0.25.
    const Rect uv(px.origin.x / ts.width, px.origin.y / ts.height, px.size.width / ts.width, px.size.height / ts.height);
    // The attachment's width was scaled while parsing, so only the pixel size takes the scale
    // here.
    const float w = a->width > 0 ? a->width : px.size.width * data_->scale();
    const float h = a->height > 0 ? a->height : px.size.height * data_->scale();
    emit(tex.get(), uv, m, w, h, tinted(sc, alpha));
  }
  // The pointer is taken after the last push_back, since growth can move the storage. Quads keep
  // slot order.
  if (!quads_.empty()) q.emplace<QuadListCommand>(getGlobalZOrder(), quads_.data(), quads_.size());
  (void)flags;
}

}  // namespace tw
