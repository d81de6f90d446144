// What every game test program that draws shares: the resource folder and one headless GL
// context with its backend (1334 x 750 pixels, one design point a pixel), made on first use
// and kept for the whole program, so fixtures of one program never hold two contexts.
#pragma once
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/render/gl_backend.h"
#include "platform/render/gl_context.h"

namespace testsupport {

inline std::string resDir() {
  if (const char* res = std::getenv("TW_RES_DIR")) return res;
  return std::string(TW_SOURCE_DIR) + "/res";
}

inline tw::GLBackend& headlessGl() {
  static std::unique_ptr<tw::GLContext> ctx;
  static std::unique_ptr<tw::GLBackend> backend;
  if (!ctx) {
    std::string err;
    ctx = tw::GLContext::create(tw::ContextOptions{}, &err);
    if (!ctx) throw std::runtime_error("no headless GL context: " + err);
    backend = std::make_unique<tw::GLBackend>(1334, 750);
  }
  return *backend;
}

}  // namespace testsupport
