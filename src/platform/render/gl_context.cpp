#include "platform/render/gl_context.h"

#include <SDL2/SDL.h>

#include "platform/render/resident_pages.h"

namespace tw {

std::unique_ptr<GLContext> GLContext::create(const ContextOptions& options, std::string* error) {
  auto fail = [&](const char* what) -> std::unique_ptr<GLContext> {
    if (error) *error = std::string(what) + ": " + SDL_GetError();
    return nullptr;
  };
  if (options.mode == WindowMode::Headless)  // headless whatever SDL_VIDEODRIVER says
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video init failed");
  // The video subsystem and the GL driver stay loaded for the rest of the process once a
  // context was made: unloading and reloading Mesa for every context costs time and loses
  // the driver's symbols for leak reports at exit.
  static const bool pinned = [] {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    return SDL_GL_LoadLibrary(nullptr) == 0;
  }();
  (void)pinned;
  std::unique_ptr<GLContext> ctx(new GLContext());
  ctx->mode_ = options.mode;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.mode == WindowMode::Headless) flags |= SDL_WINDOW_HIDDEN;
  if (options.mode == WindowMode::Windowed) flags |= SDL_WINDOW_RESIZABLE;
  if (options.mode == WindowMode::Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // A headless window is never presented: every frame is drawn into our own framebuffer and
  // read from there. Its surface (the rasteriser keeps a colour buffer of the window's size,
  // 4 MiB and more at 1334 x 750) is one pixel; the size asked for is what the window reports.
  const bool headless = options.mode == WindowMode::Headless;
  if (headless) {
    ctx->headlessWidth_ = options.width;
    ctx->headlessHeight_ = options.height;
  }
  ctx->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  headless ? 1 : options.width, headless ? 1 : options.height, flags);
  if (!ctx->window_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("cannot create window");
  }
  ctx->context_ = SDL_GL_CreateContext(ctx->window_);
  if (!ctx->context_) return fail("cannot create GL ES 2.0 context");
  SDL_GL_MakeCurrent(ctx->window_, ctx->context_);
  // Loading Mesa's software rasteriser relocates and initialises LLVM, which leaves about
  // 40 MiB of LLVM's code resident that no frame runs again; the compiler's pages that
  // drawing needs come back at their first use.
  releaseLibraryCodePages("libLLVM");
  if (options.mode != WindowMode::Headless) SDL_GL_SetSwapInterval(1);
  return ctx;
}

GLContext::~GLContext() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void GLContext::drawableSize(int& w, int& h) const {
  if (mode_ == WindowMode::Headless) {
    w = headlessWidth_;
    h = headlessHeight_;
    return;
  }
  SDL_GL_GetDrawableSize(window_, &w, &h);
}

void GLContext::windowSize(int& w, int& h) const {
  if (mode_ == WindowMode::Headless) {
    w = headlessWidth_;
    h = headlessHeight_;
    return;
  }
  SDL_GetWindowSize(window_, &w, &h);
}

void GLContext::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace tw
