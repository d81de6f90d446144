// Atlas text of a skeleton: "name = file [x y w h]" lines, comments and blank lines.
// Properties: every region kept has a name, a file and a sane rectangle;
// kept and skipped lines never outnumber the lines of the text.
#include <algorithm>
#include <cmath>
#include <string>

#include "fuzz_support.h"
#include "platform/skeleton/skeleton_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(twfuzz::text(data, size));
  size_t bad = 0;
  const auto regions = tw::SkeletonData::parseAtlas(text, "anim/hero", &bad);
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  TW_FUZZ_CHECK(regions.size() + bad <= lines, "no more results than lines");
  for (const auto& [name, r] : regions) {
    TW_FUZZ_CHECK(!name.empty() && !r.file.empty(), "a region has a name and a file");
    if (r.rect) {
      const auto& q = *r.rect;
      TW_FUZZ_CHECK(std::isfinite(q.origin.x) && std::isfinite(q.origin.y) && q.origin.x >= 0 && q.origin.y >= 0,
                    "rectangle origin in the image");
      TW_FUZZ_CHECK(q.size.width > 0 && q.size.height > 0 && q.size.width <= 16384 && q.size.height <= 16384,
                    "rectangle size in range");
    }
  }
  return 0;
}
