// Commands of one frame, collected by Node::visit and run in global z-order by execute().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/base/types.h"

namespace tw {

class GraphicsBackend;

struct RenderCommand {
  virtual ~RenderCommand() = default;
  virtual void execute(GraphicsBackend& gfx) = 0;
  /// For the frame cache: a hash of everything that decides what this command draws (what it
  /// draws with, where, in which colours), so that two commands with one hash draw the same
  /// pixels. False when the command cannot tell; it and every command after it are then run
  /// every frame.
  virtual bool hash(uint64_t& out) const { return false; }
  /// +1 when the command opens a clipping level or rectangle, -1 when it closes one.
  virtual int clipDepthChange() const { return 0; }
  /// False when the frame cache's picture must not end right after this command (the command
  /// has to run in any frame that runs the commands after it).
  virtual bool cutAfter() const { return true; }
};

/// The hash steps the commands use: one 64-bit word at a time.
inline uint64_t hashWord(uint64_t h, uint64_t v) {
  v *= 0x9E3779B97F4A7C15ull;
  v ^= v >> 29;
  h = (h ^ v) * 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 31);
}
inline uint64_t hashBytes(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (; n >= 8; n -= 8, p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = hashWord(h, w);
  }
  if (n > 0) {
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = hashWord(h, w ^ (static_cast<uint64_t>(n) << 56));
  }
  return h;
}

class RenderQueue {
 public:
  RenderQueue();
  ~RenderQueue();
  RenderQueue(const RenderQueue&) = delete;
  RenderQueue& operator=(const RenderQueue&) = delete;

  // Builds a command in the queue's arena; it lives until the queue is cleared.
  template <class T, class... A>
  T* emplace(float globalZ, A&&... args) {
    static_assert(std::is_base_of_v<RenderCommand, T>);
    void* mem = allocate(sizeof(T), alignof(T));
    T* cmd = new (mem) T(std::forward<A>(args)...);
    add(globalZ, cmd);
    return cmd;
  }
  // Opens a group placed at globalZ in the enclosing group; its commands sort among themselves.
  void pushGroup(float globalZ);
  void popGroup();  // extra pops are ignored
  // Runs every command (stable order by globalZ within each group), then clears.
  void execute(GraphicsBackend& gfx);
  void clear();

  Rect cullRect() const { return cull_; }
  void setCullRect(const Rect& r) { cull_ = r; }
  /// What the target backend tells of its sampling (GraphicsBackend::texelExactPixelScale);
  /// zero when the queue is drawn elsewhere or not known.
  Vec2 texelExactPixelScale() const { return texelExact_; }
  void setTexelExactPixelScale(Vec2 s) { texelExact_ = s; }
  size_t commandCount() const { return commandCount_; }
  int groupDepth() const { return static_cast<int>(open_.size()) - 1; }

 private:
  struct Entry {
    float z;
    RenderCommand* cmd;  // null: a group
    size_t group;
  };
  void* allocate(size_t size, size_t align);
  void add(float z, RenderCommand* cmd);
  void run(size_t group, GraphicsBackend& gfx);
  void collect(size_t group);  // the commands of a group, sorted, into order_

  struct Block {
    std::unique_ptr<std::byte[]> data;
    size_t size = 0, used = 0;
  };
  std::vector<Block> blocks_;
  size_t blockIndex_ = 0;
  std::vector<std::vector<Entry>> groups_;  // groups_[0] is the root; storage kept between frames
  size_t groupCount_ = 1;
  std::vector<size_t> open_;                // stack of open groups
  std::vector<RenderCommand*> all_;         // for destruction
  size_t commandCount_ = 0;
  Rect cull_{0, 0, 1334, 750};
  Vec2 texelExact_{0, 0};
  // The frame's commands in drawing order, their hashes and where a cut may fall (kept between
  // frames for their storage).
  std::vector<RenderCommand*> order_;
  std::vector<uint64_t> hashes_;
  std::vector<uint8_t> cuts_;
};

}  // namespace tw
