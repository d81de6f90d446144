// Commands of one frame, collected by Node::visit and run in global z-order by execute().
#pragma once

#include <cstddef>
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
};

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
};

}  // namespace tw
