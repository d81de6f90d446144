// The headless context's one-pixel window and the code pages of the rasteriser's compiler
// given back after start-up: what is drawn stays the same.
#include <gtest/gtest.h>

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include <SDL2/SDL.h>

#include "gl_test_support.h"
#include "platform/render/resident_pages.h"
#include "platform/render/shader.h"
#include "platform/render/sprite.h"

namespace tw::test {
namespace {

// This process's resident file pages (RssFile of /proc/self/status) in KiB.
long residentFileKiB() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("RssFile:", 0) == 0) return std::stol(line.substr(8));
  return -1;
}

bool libraryLoaded(const char* prefix) {
  struct Search {
    const char* prefix;
    bool found = false;
  } search{prefix};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto& s = *static_cast<Search*>(data);
        const char* slash = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
        if (slash && std::strncmp(slash + 1, s.prefix, std::strlen(s.prefix)) == 0) s.found = true;
        return 0;
      },
      &search);
  return search.found;
}

// The first page of the code segment of a loaded library whose file name starts with the prefix.
uint8_t* firstCodePage(const char* prefix) {
  struct Search {
    const char* prefix;
    uintptr_t page = 0;
  } search{prefix};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto& s = *static_cast<Search*>(data);
        const char* slash = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
        if (!slash || std::strncmp(slash + 1, s.prefix, std::strlen(s.prefix)) != 0) return 0;
        for (int i = 0; i < info->dlpi_phnum && !s.page; ++i) {
          const auto& ph = info->dlpi_phdr[i];
          if (ph.p_type == PT_LOAD && (ph.p_flags & PF_X) && !(ph.p_flags & PF_W)) {
            const auto size = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
            s.page = (info->dlpi_addr + ph.p_vaddr + size - 1) / size * size;  // wholly inside
          }
        }
        return 0;
      },
      &search);
  return reinterpret_cast<uint8_t*>(search.page);
}

class ResidentPagesTest : public GLTest {};

TEST(HeadlessContext, ReportsTheSizeAskedForOverAOnePixelWindow) {
  GLTest::dropContext();
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{1334, 750}, Case{640, 360}}) {
    ContextOptions o;
    o.width = c.width;
    o.height = c.height;
    std::string err;
    auto ctx = GLContext::create(o, &err);
    ASSERT_TRUE(ctx) << err;
    int w = 0, h = 0;
    ctx->drawableSize(w, h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    ctx->windowSize(w, h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    SDL_GetWindowSize(ctx->window(), &w, &h);  // never shown: its surface holds one pixel
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
  }
}

TEST_F(ResidentPagesTest, NamesThatMatchNoLoadedLibraryReleaseNothing) {
  for (const char* prefix : {"", "libNoSuchLibrary", "LLVM", "x86_64-linux-gnu"})
    EXPECT_EQ(releaseLibraryCodePages(prefix), 0u) << prefix;
}

TEST_F(ResidentPagesTest, ACodeSegmentWithAWrittenPageIsLeftAlone) {
  // A library the GL driver loads and the drawing never runs (the constraint solver LLVM links).
  const char* lib = "libz3";
  uint8_t* page = firstCodePage(lib);
  if (!page) GTEST_SKIP() << "no " << lib << " in this process";
  const auto size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // A byte changed, as a debugger's breakpoint changes one: the page becomes this process's
  // private copy, which a release would lose (the file's byte would come back).
  ASSERT_EQ(mprotect(page, size, PROT_READ | PROT_WRITE | PROT_EXEC), 0);
  volatile uint8_t* byte = page + 16;
  const uint8_t was = *byte;
  *byte = static_cast<uint8_t>(was ^ 0xFF);
  const size_t released = releaseLibraryCodePages(lib);
  const uint8_t seen = *byte;
  *byte = was;
  ASSERT_EQ(mprotect(page, size, PROT_READ | PROT_EXEC), 0);
  EXPECT_EQ(released, 0u);
  EXPECT_EQ(seen, static_cast<uint8_t>(was ^ 0xFF));
}

TEST_F(ResidentPagesTest, ReleasedCodeComesBackAndDrawsTheSamePixels) {
  // A sprite under a tint of its own program, blended: whatever the rasteriser compiles for it.
  auto frame = [&](const ShaderProgramPtr& program) {
    auto root = Node::create();
    auto s = Sprite::createWithTexture(solid(Color4B{200, 100, 50, 128}));
    s->setPosition(50, 50);
    s->setProgram(program);
    root->addChild(s);
    return render(*root, Color4F{0, 0, 1, 1}).rgba;
  };
  auto& cache = ShaderCache::getInstance();
  auto halve = [&](const std::string& name, const char* factor) {
    return cache.fromSource(name, ShaderCache::defaultVertexSource(),
                            std::string("precision mediump float;\nvarying lowp vec4 v_color;\nvarying mediump vec2 v_texCoord;\n"
                                        "uniform sampler2D u_texture;\nvoid main() {\n"
                                        "  gl_FragColor = v_color * texture2D(u_texture, v_texCoord) * ") +
                                factor + ";\n}\n");
  };
  auto before = halve("halve_before", "vec4(0.5, 0.5, 0.5, 1.0)");
  ASSERT_TRUE(before) << cache.lastError();
  const std::vector<uint8_t> drawn = frame(before);

  const long residentBefore = residentFileKiB();
  if (!libraryLoaded("libLLVM")) GTEST_SKIP() << "this GL driver has no LLVM";
  const size_t released = releaseLibraryCodePages("libLLVM");
  ASSERT_GT(released, 0u);
  const long residentAfter = residentFileKiB();
  // On llvmpipe the compiler's pages that drew the frame are megabytes, and the drop shows
  // above the other file pages the process maps meanwhile; a rasteriser without LLVM
  // (softpipe) leaves a few pages to release, lost in that noise.
  if (released >= (size_t{4} << 20)) {
    EXPECT_LT(residentAfter, residentBefore - static_cast<long>(released / 1024 / 2));
  }

  // The same frame, and a program first compiled now (through pages mapped again), give the
  // pixels drawn before.
  EXPECT_EQ(frame(before), drawn);
  auto after = halve("halve_after", "vec4(0.5, 0.5, 0.5, 1.00)");
  ASSERT_TRUE(after) << cache.lastError();
  EXPECT_EQ(frame(after), drawn);
  const Color4B centre = [&] {
    Pixels p;
    p.rgba = drawn;
    p.width = gl().pixelWidth();
    p.height = gl().pixelHeight();
    return p.at(50, 50);
  }();
  EXPECT_TRUE(colorNear(centre, Color4B{50, 25, 140, 255}));  // half of (200,100,50) at half opacity over blue
}

}  // namespace
}  // namespace tw::test
