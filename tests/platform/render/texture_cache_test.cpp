// The texture cache with real image files in a temporary folder.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "gl_test_support.h"
#include "platform/render/resources.h"
#include "platform/render/sprite.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// Every test starts with an empty cache and a temporary folder, and gathers in `missing` the names
// the cache reports as it fails to load them. The cache, its handler and the path resolver outlive
// a test, so what SetUp installs TearDown takes out again.
class TextureCacheTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's files;
    // tests within one process share the path, which TearDown deletes after each.
    dir = fs::temp_directory_path() / ("tw_texcache_" + std::to_string(::getpid()));
    fs::create_directories(dir / "ui");
    TextureCache::getInstance().removeAllTextures();
    // Emptying the cache does not forget which names were reported, so without this a name
    // reported by an earlier test would stay silent here.
    TextureCache::getInstance().resetMissingReports();
    TextureCache::getInstance().setMissingImageHandler([this](const std::string& n) { missing.push_back(n); });
    // Resolve names inside the temp folder only.
    setPathResolver([this](const std::string& name) {
      auto p = dir / name;
      return fs::is_regular_file(p) ? p.string() : std::string();
    });
  }
  void TearDown() override {
    // The resolver and the handler both capture this fixture, so they must go before it is
    // destroyed.
    setPathResolver(nullptr);
    TextureCache::getInstance().setMissingImageHandler(nullptr);
    TextureCache::getInstance().removeAllTextures();
    fs::remove_all(dir);
  }
  // Writes a plain image of one colour under the test folder; the subfolder in the name must exist
  // already, and SetUp makes only "ui".
  void writePng(const std::string& name, int w, int h, Color4B c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    ASSERT_EQ(IMG_SavePNG(s, (dir / name).string().c_str()), 0);
    SDL_FreeSurface(s);
  }
  fs::path dir;
  // In the order of the reports, which the tests check by index.
  std::vector<std::string> missing;
};

TEST_F(TextureCacheTest, LoadsOncePerKeyThroughTheResolver) {
  writePng("ui/a.png", 8, 4, Color4B{10, 20, 30, 255});
  auto& c = TextureCache::getInstance();
  auto t1 = c.addImage("ui/a.png");
  auto t2 = c.addImage("ui/a.png");
  EXPECT_EQ(t1, t2);
  EXPECT_FALSE(t1->isPlaceholder());
  EXPECT_EQ(t1->pixelWidth(), 8);
  EXPECT_EQ(t1->pixelHeight(), 4);
  EXPECT_EQ(c.count(), 1u);
  // Four bytes a pixel: 8 * 4 * 4 = 128, counted once although the image was asked for twice.
  EXPECT_EQ(c.totalBytes(), 8u * 4u * 4u);
  std::string info = c.getCachedTextureInfo();
  EXPECT_NE(info.find("\"ui/a.png\""), std::string::npos) << info;
  EXPECT_NE(info.find("1 textures"), std::string::npos) << info;
  EXPECT_TRUE(missing.empty());
}

TEST_F(TextureCacheTest, LoadsJpegImagesToo) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 24, SDL_PIXELFORMAT_RGB24);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 200, 0));
  ASSERT_EQ(IMG_SaveJPG(s, (dir / "ui/photo.jpg").string().c_str(), 95), 0) << IMG_GetError();
  SDL_FreeSurface(s);
  auto sprite = Sprite::create("ui/photo.jpg");
  EXPECT_FALSE(sprite->getTexture()->isPlaceholder());
  EXPECT_EQ(sprite->getContentSize(), Size(32, 16));
  sprite->setPosition(100, 100);
  auto root = Node::create();
  root->addChild(sprite);
  // JPEG is lossy, so even a plain colour may come back slightly changed; hence the tolerance of
  // 6.
  EXPECT_TRUE(colorNear(render(*root).at(100, 100), Color4B{0, 200, 0, 255}, 6));
  EXPECT_TRUE(missing.empty());
}

TEST_F(TextureCacheTest, PurgeDropsOnlyUnheldAndKeywordRemovesMatchingKeys) {
  for (auto n : {"ui/hero_1.png", "ui/hero_2.png", "ui/map_tile.png", "ui/button.png"}) writePng(n, 4, 4, {});
  auto& c = TextureCache::getInstance();
  auto held = c.addImage("ui/hero_1.png");
  auto sprite = Sprite::create("ui/button.png");  // a sprite holds its texture too
  // The pointers returned here and on the next line are dropped at once, which leaves the cache as
  // the only holder of these two; they are the two the purge removes.
  c.addImage("ui/hero_2.png");
  c.addImage("ui/map_tile.png");
  EXPECT_EQ(c.removeUnusedTextures(), 2u);
  EXPECT_NE(c.getTextureForKey("ui/hero_1.png"), nullptr);
  EXPECT_NE(c.getTextureForKey("ui/button.png"), nullptr);
  EXPECT_EQ(c.getTextureForKey("ui/map_tile.png"), nullptr);
  c.addImage("ui/hero_2.png");
  // Takes hero_1, still held above, and hero_2, just loaded again; only the button is left.
  EXPECT_EQ(c.removeTexturesWithKeyword("hero"), 2u);  // held or not
  EXPECT_EQ(c.count(), 1u);
  EXPECT_EQ(held->pixelWidth(), 4);  // holders keep a removed texture alive
  EXPECT_EQ(c.removeTexturesWithKeyword("nothing-like-this"), 0u);
  // By the folder a key starts with: a folder of the same name deeper down stays.
  c.addTexture("anim/hero.png", held);
  // The same texture under a second key. This key contains "anim/" but does not start with it, so
  // a match anywhere in the key would remove both.
  c.addTexture("ui/anim/kept.png", held);
  EXPECT_EQ(c.removeTexturesWithPrefix("anim/"), 1u);
  EXPECT_EQ(c.getTextureForKey("anim/hero.png"), nullptr);
  EXPECT_NE(c.getTextureForKey("ui/anim/kept.png"), nullptr);
}

TEST_F(TextureCacheTest, MissingImageDrawsLabelledPlaceholderAndIsReportedOnce) {
  auto a = Sprite::create("ui/lost/crown.png");
  auto b = Sprite::create("ui/lost/crown.png");
  TextureCache::getInstance().removeAllTextures();
  auto c = Sprite::create("ui/lost/crown.png");  // loaded again after a purge: still one report
  writePng("ui/broken.png", 2, 2, {});
  {
    std::FILE* f = std::fopen((dir / "ui/garbage.png").string().c_str(), "wb");
    // The file exists, so the name resolves and the failure comes from decoding, unlike the crown,
    // which is never found.
    std::fputs("not a png at all", f);
    std::fclose(f);
  }
  auto d = Sprite::create("ui/garbage.png");
  writePng("ui/too_wide.png", 40000, 1, Color4B{1, 2, 3, 255});  // beyond any GL's texture size
  auto e = Sprite::create("ui/too_wide.png");
  // Five sprites failed but under three names, the crown's three times. The assertion stops the
  // test before the indexing below could run past the end.
  ASSERT_EQ(missing.size(), 3u);
  EXPECT_EQ(missing[0], "ui/lost/crown.png");
  EXPECT_EQ(missing[1], "ui/garbage.png");
  EXPECT_EQ(missing[2], "ui/too_wide.png");
  EXPECT_TRUE(e->getTexture()->isPlaceholder());
  ASSERT_TRUE(a->getTexture()->isPlaceholder());
  EXPECT_TRUE(d->getTexture()->isPlaceholder());
  EXPECT_EQ(a->getContentSize(), Size(128, 128));
  auto root = Node::create();
  a->setPosition(300, 300);
  root->addChild(a);
  Pixels p = render(*root);
  // The 128-unit box centred on 300 spans 236 to 364, so 237 lies just inside its left edge.
  EXPECT_TRUE(colorNear(p.at(237, 300), Color4B{255, 0, 255, 255}));  // the magenta border
  EXPECT_TRUE(colorNear(p.at(250, 250), Color4B{96, 96, 96, 255}));   // grey inside
  // The base name is written in the box: some pixels of the middle row are light.
  int light = 0;
  // Counts pixels whose green is above 180: the grey fill has 96 and the magenta border 0, so
  // neither adds to the sum.
  for (int y = 290; y < 310; ++y)
    for (int x = 240; x < 360; ++x) light += p.at(static_cast<float>(x), static_cast<float>(y)).g > 180;
  EXPECT_GT(light, 10);
}

TEST_F(TextureCacheTest, RegionsCutSpriteFramesOutOfOneImage) {
  // 20x10 image: left half red, right half blue (written through SDL).
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Rect left{0, 0, 10, 10}, right{10, 0, 10, 10};
  SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
  SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  ASSERT_EQ(IMG_SavePNG(s, (dir / "ui/sheet.png").string().c_str()), 0);
  SDL_FreeSurface(s);
  // Both regions stay one pixel clear of their half's edges (columns 1 to 8 and 11 to 18), so
  // neither sprite touches the seam at column 10.
  auto red = Sprite::create("ui/sheet.png", Rect{1, 1, 8, 8});
  auto blue = Sprite::create("ui/sheet.png", Rect{11, 1, 8, 8});
  EXPECT_EQ(red->getTexture(), blue->getTexture());
  EXPECT_EQ(red->getContentSize(), Size(8, 8));
  red->setPosition(100, 100);
  blue->setPosition(200, 100);
  auto root = Node::create();
  root->addChild(red);
  root->addChild(blue);
  Pixels p = render(*root);
  EXPECT_TRUE(colorNear(p.at(100, 100), Color4B{255, 0, 0, 255}));
  EXPECT_TRUE(colorNear(p.at(200, 100), Color4B{0, 0, 255, 255}));
}

TEST_F(TextureCacheTest, ScreenshotIsAPngTheRightWayUp) {
  auto root = Node::create();
  auto top = ColorLayer::create(Color4B{255, 0, 0, 255}, 1334, 100);
  // With y pointing up, the layer covers 650 to 750, the top of the 750-high screen.
  top->setPosition(0, 650);
  root->addChild(top);
  render(*root);
  std::string file = (dir / "shot.png").string();
  std::string err;
  ASSERT_TRUE(gl().saveScreenshot(file, &err)) << err;
  SDL_Surface* raw = IMG_Load(file.c_str());
  ASSERT_NE(raw, nullptr);
  // The loader picks the surface format from the file; `px` below needs exactly four bytes a
  // pixel, red first.
  SDL_Surface* img = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  EXPECT_EQ(img->w, 1334);
  EXPECT_EQ(img->h, 750);
  auto px = [&](int x, int y) { return static_cast<const uint8_t*>(img->pixels) + y * img->pitch + x * 4; };
  EXPECT_EQ(px(10, 10)[0], 255);   // first rows of the file are the top of the screen
  // Ten rows from the bottom, outside the red layer; a file written upside down would have 255
  // here and fail.
  EXPECT_EQ(px(10, 740)[0], 0);
  SDL_FreeSurface(img);
  EXPECT_FALSE(gl().saveScreenshot((dir / "no/such/dir/x.png").string(), &err));
  EXPECT_FALSE(err.empty());
}

}  // namespace
}  // namespace tw::test
