#include "platform/render/font.h"
#include "platform/render/label.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace tw {

void releaseRenderCaches() {
  BitmapFont::clearCache();
  Label::clearTextCache();
  TextureCache::getInstance().removeAllTextures();
  ShaderCache::getInstance().clear();
  closeAllFonts();
}

}  // namespace tw
