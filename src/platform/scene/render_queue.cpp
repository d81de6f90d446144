/*
 * Collects draw commands into nested groups and runs them depth-first in z order. Commands live in
 * an arena of reusable blocks, and new entries go to the innermost open group. When the backend
 * caches frames, execute() flattens the groups into one list, hashes its commands and lets the
 * backend say where drawing starts; otherwise it walks the groups directly. Both ways end in
 * clear(), which keeps the storage for the next frame.
 */
#include "platform/scene/render_queue.h"

#include <algorithm>

#include "platform/scene/graphics_backend.h"

namespace tw {

namespace {
constexpr size_t kBlockSize = 64 * 1024;
}

RenderQueue::RenderQueue() {
  groups_.emplace_back();
  open_.push_back(0);
}

RenderQueue::~RenderQueue() { clear(); }

void* RenderQueue::allocate(size_t size, size_t align) {
  for (;;) {
    if (blockIndex_ < blocks_.size()) {
      Block& b = blocks_[blockIndex_];
      // Rounds up to a multiple of align, which must be a power of two: used = 10 and align = 8
      // give (10 + 7) & ~7 = 16.
      size_t at = (b.used + align - 1) & ~(align - 1);
      if (at + size <= b.size) {
        b.used = at + size;
        return b.data.get() + at;
      }
      ++blockIndex_;
      continue;
    }
    Block nb;
    nb.size = std::max(kBlockSize, size + align);
    nb.data = std::make_unique<std::byte[]>(nb.size);
    blocks_.push_back(std::move(nb));
  }
}

void RenderQueue::add(float z, RenderCommand* cmd) {
  all_.push_back(cmd);
  ++commandCount_;
  groups_[open_.back()].push_back(Entry{z, cmd, 0});
}

void RenderQueue::pushGroup(float z) {
  size_t id = groupCount_++;
  if (id == groups_.size()) groups_.emplace_back();
  groups_[open_.back()].push_back(Entry{z, nullptr, id});
  open_.push_back(id);
}

void RenderQueue::popGroup() {
  if (open_.size() > 1) open_.pop_back();
}

void RenderQueue::run(size_t group, GraphicsBackend& gfx) {
  // Entries are few per group and arrive in visit order; a stable sort keeps that order per z.
  auto& entries = groups_[group];
  auto byZ = [](const Entry& a, const Entry& b) { return a.z < b.z; };
  if (!std::is_sorted(entries.begin(), entries.end(), byZ))
    std::stable_sort(entries.begin(), entries.end(), byZ);
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry e = entries[i];
    if (e.cmd)
      e.cmd->execute(gfx);
    else
      run(e.group, gfx);
  }
}

void RenderQueue::collect(size_t group) {
  auto& entries = groups_[group];
  auto byZ = [](const Entry& a, const Entry& b) { return a.z < b.z; };
  if (!std::is_sorted(entries.begin(), entries.end(), byZ))
    std::stable_sort(entries.begin(), entries.end(), byZ);
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry e = entries[i];
    if (e.cmd)
      order_.push_back(e.cmd);
    else
      collect(e.group);
  }
}

void RenderQueue::execute(GraphicsBackend& gfx) {
  if (!gfx.cachesFrames()) {
    run(0, gfx);
    gfx.endCommands();
    clear();
    return;
  }
  order_.clear();
  collect(0);
  hashes_.clear();
  // cuts_[i] tells whether a cut may fall after i commands, so it holds one entry more than
  // hashes_; the first, before any command, is allowed.
  cuts_.assign(1, 1);
  int depth = 0;
  for (RenderCommand* c : order_) {
    uint64_t h = 0;
    // The prefix offered to the backend ends before the first command without a hash, even if
    // later ones have one.
    if (!c->hash(h)) break;
    hashes_.push_back(h);
    depth += c->clipDepthChange();
    cuts_.push_back(depth == 0 && c->cutAfter() ? 1 : 0);
  }
  const GraphicsBackend::CachePlan plan = gfx.beginCommands(hashes_.data(), cuts_.data(), hashes_.size());
  for (size_t i = plan.shown; i < order_.size(); ++i) {
    if (plan.snapshotAfter != 0 && i == plan.snapshotAfter) gfx.snapshot();
    order_[i]->execute(gfx);
  }
  if (plan.snapshotAfter != 0 && plan.snapshotAfter == order_.size() && plan.snapshotAfter > plan.shown)
    gfx.snapshot();
  gfx.endCommands();
  order_.clear();
  clear();
}

void RenderQueue::clear() {
  // Placement new built these, so their destructors are called by hand, before the blocks are
  // marked free for reuse.
  for (RenderCommand* c : all_) c->~RenderCommand();
  all_.clear();
  for (Block& b : blocks_) b.used = 0;
  blockIndex_ = 0;
  for (size_t i = 0; i < groupCount_; ++i) groups_[i].clear();
  groupCount_ = 1;
  open_.assign(1, 0);
  commandCount_ = 0;
}

}  // namespace tw
