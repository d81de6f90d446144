// Bitmap font files of the render library ("image", "line", "glyph" and "grid" lines), parsed
// and used to lay out a label, without a GL context.
// Properties: a refused file says which line and why; an accepted font has an image and
// glyphs, and its line height is never negative ("line" is optional without a "grid").
#include <string>

#include "fuzz_support.h"
#include "platform/render/label.h"
#include "platform/render/texture.h"
#include "platform/scene/render_queue.h"
#include "platform/sys/files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tw::Files::instance().setMissingFileNotice(false);
  tw::TextureCache::getInstance().setMissingImageHandler([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto font = std::make_shared<tw::BitmapFont>();
  std::string error;
  if (!font->parse(std::string(twfuzz::text(data, size)), &error)) {
    TW_FUZZ_CHECK(error.rfind("line ", 0) == 0, "a refused font names the line");
    return 0;
  }
  TW_FUZZ_CHECK(!font->glyphs.empty() && font->lineHeight >= 0 && font->texture, "an accepted font is usable");
  for (const auto& [cp, g] : font->glyphs)
    TW_FUZZ_CHECK(g.rect.size.width >= 0 && g.rect.size.height >= 0, "glyph sizes are not negative");
  auto label = std::make_shared<tw::BitmapLabel>();
  label->setFont(font);
  label->setString("0123456789 +-x/:%\nLv.99 \xe4\xbd\xa0\xe5\xa5\xbd \x01\xff");
  tw::RenderQueue queue;
  queue.setCullRect(tw::Rect{0, 0, 1334, 750});
  label->visit(queue, tw::AffineTransform::identity(), 0);
  queue.clear();
  tw::TextureCache::getInstance().removeUnusedTextures();
  return 0;
}
