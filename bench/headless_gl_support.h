// The headless GL context and backend (1334 x 750 pixels) the drawing benchmarks run on, with
// the offscreen video driver, no sound and the source tree's res/ for the images.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/gl_backend.h"
#include "platform/render/gl_context.h"
#include "platform/scene/graphics_backend.h"

namespace benchsupport {

struct HeadlessGl {
  std::unique_ptr<tw::GLContext> ctx;
  std::unique_ptr<tw::GLBackend> gl;
  HeadlessGl() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The images are found from any working directory (else every one is a placeholder).
    setenv("TW_RES_DIR", TW_SOURCE_DIR "/res", 0);
    std::string err;
    // A window of the full size on the offscreen driver: a frame is copied to it as it is to a
    // device's screen (a headless run's window is one pixel, and copying to it costs nothing).
    tw::ContextOptions options;
    options.mode = tw::WindowMode::Windowed;
    ctx = tw::GLContext::create(options, &err);
    if (!ctx) {
      std::fprintf(stderr, "no GL context: %s\n", err.c_str());
      std::exit(1);
    }
    gl = std::make_unique<tw::GLBackend>(1334, 750);
  }
};

// Draws nothing; it asks for the frame cache's hashes (and never shows a picture), so a
// benchmark's "our share" includes hashing the commands.
struct NullBackend : tw::GraphicsBackend {
  tw::Vec2 texelExactPixelScale() const override { return {1, 1}; }
  void beginFrame(const tw::Color4F&) override {}
  void endFrame() override {}
  tw::Size designSize() const override { return {1334, 750}; }
  bool cachesFrames() const override { return true; }
};

}  // namespace benchsupport
