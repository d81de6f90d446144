// Frame armature files (".ExportJson"): the armature data store's parser.
// Properties: a text is taken or refused with a reason; every armature taken has a name and
// at least one animation, every animation a name, a sane rate and frames that stay inside the
// file's folder.
#include <cmath>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/skeleton/frame_armature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(twfuzz::text(data, size));
  std::vector<tw::ArmatureData> out;
  std::string error;
  const bool ok = tw::ArmatureDataManager::parse(text, "frame_anim", &out, &error);
  TW_FUZZ_CHECK(ok == error.empty(), "refused exactly when a reason is given");
  if (!ok) return 0;
  TW_FUZZ_CHECK(!out.empty(), "a file taken holds an armature");
  for (const auto& a : out) {
    TW_FUZZ_CHECK(!a.name.empty() && !a.animations.empty(), "an armature has a name and animations");
    for (const auto& an : a.animations) {
      TW_FUZZ_CHECK(!an.name.empty() && std::isfinite(an.fps) && an.fps > 0, "an animation has a name and a rate");
      TW_FUZZ_CHECK(!an.frames.empty(), "an animation has frames");
      for (const auto& f : an.frames)
        TW_FUZZ_CHECK(f.rfind("frame_anim/", 0) == 0 && (f + "/").find("/../") == std::string::npos,
                      "frames stay in the file's folder");
    }
  }
  return 0;
}
