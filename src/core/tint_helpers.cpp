/*
 * Gives sprites, image views and skeletons a grey, bright, black, overlay or plain look, as far as
 * each kind offers it. Sprites and skeletons get a shader program, or the engine's own tint when
 * the program cannot be made; image views go straight to the tint. The overlay colour is written
 * into the shader source as text, so a new colour means a new program in the shader cache. Null
 * targets are ignored.
 */
#include "core/tint_helpers.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/render/shader.h"
#include "platform/render/sprite.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/sys/files.h"
#include "platform/ui/image_view.h"

namespace {

constexpr const char* kSpriteVertex = "shader/default_vert.vsh";
constexpr const char* kSpineVertex = "shader/default_vert_2.vsh";
constexpr const char* kOverlay = "shader/overlay.fsh";

std::string number(double v, int decimals) {
  char text[64];
  if (decimals < 0) {
    std::snprintf(text, sizeof text, "%.17g", v);
    // Shortest form that reads back the same, with a point so GLSL takes it as a float.
    for (int p = 1; p <= 17; ++p) {
      char shorter[64];
      std::snprintf(shorter, sizeof shorter, "%.*g", p, v);
      double back = 0;
      if (std::sscanf(shorter, "%lf", &back) == 1 && back == v) {
        std::snprintf(text, sizeof text, "%s", shorter);
        break;
      }
    }
    std::string s = text;
    // A whole value such as 1 comes out of the loop as "1" and becomes "1.0", because GLSL ES does
    // not turn an integer into a float by itself. 51/255 already reads "0.2" and stays.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
  }
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

void replaceAll(std::string& text, std::string_view token, const std::string& value) {
  for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
    text.replace(at, token.size(), value);
    // Goes on behind the inserted value, so a value that holds the token is not replaced again.
    // The token must not be empty, since it would match for ever.
    at += value.size();
  }
}

// Out-of-range input is held to the ends, so 300 gives 1.0 and -20 gives 0.0.
double component(int c) { return std::clamp(c, 0, 255) / 255.0; }

tw::Tint tintOf(const char* fragment) {
  // A string_view compares characters, where two char pointers would compare addresses. Other
  // paths, original.fsh among them, give Normal, which is how originalUIImageView() undoes a tint.
  const std::string_view f = fragment;
  if (f == "shader/grey.fsh") return tw::Tint::Grey;
  if (f == "shader/bright.fsh") return tw::Tint::Bright;
  if (f == "shader/black.fsh") return tw::Tint::Black;
  return tw::Tint::Normal;
}

void tintSprite(tw::Sprite* sprite, const char* fragment) {
  if (!sprite) return;
  auto program = tw::ShaderCache::getInstance().fromFiles(kSpriteVertex, fragment);
  if (program) {
    sprite->setProgram(program);
  } else {  // a shader file that does not compile falls back to the engine's own look
    // Takes off a program set earlier, so that the tint decides the look.
    sprite->setProgram(nullptr);
    sprite->setTint(tintOf(fragment));
  }
}

void tintView(tw::ui::ImageView* view, const char* fragment) {
  if (view) view->setTint(tintOf(fragment));
}

tw::ShaderProgramPtr overlayProgram(const std::string& vertex, int r, int g, int b, int a,
                                    int decimals) {
  const auto fragment = tw::Files::instance().tryRead(kOverlay);
  if (!fragment) return nullptr;
  const std::string text = overlayFragmentText(*fragment, r, g, b, a, decimals);
  // The key holds both sources with the colour already in them, so equal colours share a program
  // and a different colour or vertex shader gets its own.
  return tw::ShaderCache::getInstance().fromSource("overlay|" + vertex + "|" + text, vertex, text);
}

}  // namespace

std::string overlayFragmentText(const std::string& fragment, int r, int g, int b, int a,
                                int decimals) {
  // With 3 decimals, (255, 51, 0, 128) puts in 1.000, 0.200, 0.000 and 0.502. A token is replaced
  // wherever it occurs, even inside a longer name, so the shader must not use these letters
  // elsewhere.
  std::string text = fragment;
  replaceAll(text, "blendr", number(component(r), decimals));
  replaceAll(text, "blendg", number(component(g), decimals));
  replaceAll(text, "blendb", number(component(b), decimals));
  replaceAll(text, "blenda", number(component(a), decimals));
  return text;
}

void greyUIImageView(tw::ui::ImageView* view) { tintView(view, "shader/grey.fsh"); }
void brightUIImageView(tw::ui::ImageView* view) { tintView(view, "shader/bright.fsh"); }
void originalUIImageView(tw::ui::ImageView* view) { tintView(view, "shader/original.fsh"); }
void blackUIImageView(tw::ui::ImageView* view) { tintView(view, "shader/black.fsh"); }
void greySprite(tw::Sprite* sprite) { tintSprite(sprite, "shader/grey.fsh"); }
void brightSprite(tw::Sprite* sprite) { tintSprite(sprite, "shader/bright.fsh"); }
void originalSprite(tw::Sprite* sprite) { tintSprite(sprite, "shader/original.fsh"); }
void blackSprite(tw::Sprite* sprite) { tintSprite(sprite, "shader/black.fsh"); }

void overlaySprite(tw::ui::ImageView* view, int r, int g, int b, int a) {
  if (!view) return;
  view->setTint(tw::Tint::Overlay);
  (void)r, (void)g, (void)b, (void)a;
}

void overlaySprite(tw::Sprite* sprite, int r, int g, int b, int a) {
  if (!sprite) return;
  if (auto program = overlayProgram(tw::ShaderCache::defaultVertexSource(), r, g, b, a, -1)) {
    sprite->setProgram(program);
  } else {
    sprite->setProgram(nullptr);
    // Clamped before the cast, since uint8_t would wrap: 300 would become 44.
    sprite->setTint(tw::Tint::Overlay,
                    tw::Color4B{static_cast<uint8_t>(std::clamp(r, 0, 255)),
                                static_cast<uint8_t>(std::clamp(g, 0, 255)),
                                static_cast<uint8_t>(std::clamp(b, 0, 255)),
                                static_cast<uint8_t>(std::clamp(a, 0, 255))});
  }
}

void overlaySpine(tw::SkeletonAnimation* skeleton, int r, int g, int b, int a) {
  if (!skeleton) return;
  const auto vertex = tw::Files::instance().tryRead(kSpineVertex);
  // Three decimals still tell all 256 levels apart, as one level is about 0.0039. Without the
  // vertex file the overlay source is not read at all, and the tint takes over.
  auto program = vertex ? overlayProgram(*vertex, r, g, b, a, 3) : nullptr;
  if (program) {
    skeleton->setProgram(program);
  } else {
    skeleton->setTint(tw::Tint::Overlay,
                      tw::Color4B{static_cast<uint8_t>(std::clamp(r, 0, 255)),
                                  static_cast<uint8_t>(std::clamp(g, 0, 255)),
                                  static_cast<uint8_t>(std::clamp(b, 0, 255)),
                                  static_cast<uint8_t>(std::clamp(a, 0, 255))});
  }
}

void originalSpine(tw::SkeletonAnimation* skeleton) {
  if (!skeleton) return;
  auto program = tw::ShaderCache::getInstance().fromFiles(kSpineVertex, "shader/original.fsh");
  if (program) {
    skeleton->setProgram(program);
  } else {
    // Both are reset because overlaySpine() may have left either a program or a tint behind.
    skeleton->setProgram(nullptr);
    skeleton->setTint(tw::Tint::Normal);
  }
}
