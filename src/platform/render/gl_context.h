// The SDL window and OpenGL ES 2.0 context: headless (SDL offscreen driver) or windowed.
#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace tw {

enum class WindowMode { Headless, Windowed, Fullscreen };

struct ContextOptions {
  WindowMode mode = WindowMode::Headless;
  int width = 1334;   ///< window (or offscreen surface) size in pixels
  int height = 750;
  std::string title = "tarnwick";
};

/// Owns SDL's video subsystem, the window and the GL context (made current on creation).
class GLContext {
 public:
  /// Creates the context; nullptr with *error set when SDL or EGL refuse.
  static std::unique_ptr<GLContext> create(const ContextOptions& options, std::string* error = nullptr);
  ~GLContext();
  GLContext(const GLContext&) = delete;
  GLContext& operator=(const GLContext&) = delete;

  SDL_Window* window() const { return window_; }
  WindowMode mode() const { return mode_; }
  /// Size of the window's drawable in pixels (headless: the size asked for, which our own
  /// framebuffer takes; nothing is ever presented to the window's own surface).
  void drawableSize(int& w, int& h) const;
  /// Size of the window in screen coordinates (headless: the size asked for).
  void windowSize(int& w, int& h) const;
  void swap();

 private:
  GLContext() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  WindowMode mode_ = WindowMode::Headless;
  int headlessWidth_ = 0, headlessHeight_ = 0;
};

}  // namespace tw
