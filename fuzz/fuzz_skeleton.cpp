// Skeleton files: our skeleton JSON (bones, slots, skins, animations with events and slot
// keys), parsed and then played on animation tracks the way a skeleton node plays it.
// Properties: a refused file says why; accepted data is consistent (parents before children,
// slots on known bones, events and keys in time order within the duration); playing every
// animation, looping or queued, at any step length, ends each step.
#include <cmath>
#include <string>

#include "fuzz_support.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(twfuzz::text(data, size));
  std::string error;
  auto sk = tw::SkeletonData::parse(text, "fuzz.json", 1, &error);
  if (!sk) {
    TW_FUZZ_CHECK(!error.empty(), "a refused file says why");
    return 0;
  }
  const auto& bones = sk->bones();
  for (size_t i = 0; i < bones.size(); ++i)
    TW_FUZZ_CHECK(bones[i].parent >= -1 && bones[i].parent < static_cast<int>(i), "a parent comes before its bone");
  for (size_t i = 0; i < sk->slots().size(); ++i) {
    const auto& s = sk->slots()[i];
    TW_FUZZ_CHECK(s.bone >= -1 && s.bone < static_cast<int>(bones.size()), "a slot is on a known bone");
    for (const auto& skin : sk->skinNames()) (void)sk->attachment(skin, static_cast<int>(i));
    (void)sk->attachment("no such skin", static_cast<int>(i));
  }
  for (const auto& [name, anim] : sk->animations()) {
    TW_FUZZ_CHECK(std::isfinite(anim.duration) && anim.duration >= 0, "finite duration");
    float last = 0;
    for (const auto& ev : anim.events) {
      TW_FUZZ_CHECK(ev.time >= last && ev.time <= anim.duration, "events in time order within the duration");
      last = ev.time;
    }
    for (const auto& [slot, keys] : anim.slots) {
      TW_FUZZ_CHECK(sk->slotIndex(slot) >= 0, "keys belong to a known slot");
      for (size_t k = 1; k < keys.size(); ++k) TW_FUZZ_CHECK(keys[k - 1].time <= keys[k].time, "keys in time order");
    }
  }

  tw::AnimationState state(sk);
  size_t events = 0, completes = 0;
  state.onEvent = [&](int, const std::string&, const tw::SkeletonEvent&) { ++events; };
  state.onComplete = [&](int, const std::string&, int) { ++completes; };
  int played = 0;
  for (const auto& [name, anim] : sk->animations()) {
    if (++played > 4) break;
    state.setAnimation(0, name, true);
    state.addAnimation(1, name, false, 0.1f);
    state.addAnimation(1, name, true, 0);
    for (float dt : {0.0f, 1.0f / 60, 1.0f / 60, 0.5f, 10.0f}) state.update(dt);
  }
  state.clearTracks();
  return 0;
}
