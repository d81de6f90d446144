// Helpers that make every skeletal animation of the client from a data file and an atlas
// (optionally dressed with skin atlases put in front of the main atlas), play one-shot frame
// animations, wrap the engine's skeleton cache and build the screen-shake action.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tw {
class Node;
class SkeletonAnimation;
class Sequence;
}  // namespace tw

/// The atlas text handed to the runtime: each skin atlas that exists, trimmed, followed by
/// `separator`, then the main atlas's whole text.
std::string combinedAtlasText(const std::vector<std::string>& skinAtlases,
                              const std::string& atlasPath, const std::string& separator);

/// The data file of a figure's map poses. A figure the squad battle shows ("anim/NAME.json")
/// holds what the battle plays; its poses for the map run, the world map and the hero screens
/// (idle, walk, strike and struck, front "z_" and back "f_") are "anim/map/NAME.json", drawn
/// with the same atlas "anim/NAME.atlas". Gives that file beside `dataPath` when it is shipped,
/// else `dataPath` itself (a figure with one file for everything).
std::string mapPoseDataFile(const std::string& dataPath);

/// A skeleton with the skin "normal" set; a missing skin atlas adds nothing. Null when the
/// data file is missing or malformed.
std::shared_ptr<tw::SkeletonAnimation> SpineUtil_createSkeletonAnimation(
    const std::string& dataPath, const std::string& atlasPath, float scale,
    const std::optional<std::string>& skinAtlas = std::nullopt);
/// The same with several skin atlases (two line feeds after each); no skin is set.
std::shared_ptr<tw::SkeletonAnimation> SpineUtil_createSkeletonAnimationWithSkins(
    const std::string& dataPath, const std::string& atlasPath, float scale,
    const std::vector<std::string>& skinAtlases);

/// Plays "frame_anim/<name>.json" once (or looping) on `parent` above the earlier ones
/// (z 1000 + a counter), raised 100 points; on its end it hides, calls `onEnd` and is removed.
/// Null when the file is missing or no parent is given.
std::shared_ptr<tw::SkeletonAnimation> CreateAndPlaySpineFrameAnimation(
    const std::string& name, tw::Node* parent, bool loop = false, bool flip = false,
    std::function<void()> onEnd = {});

bool SpineCache_addAnimation(const std::string& cacheName, const std::string& dataPath,
                             const std::string& atlasPath, float scale,
                             const std::optional<std::string>& skinAtlas = std::nullopt);
bool SpineCache_addAnimationList(const std::string& cacheName, const std::string& dataPath,
                                 const std::string& atlasPath, float scale,
                                 const std::vector<std::string>& skinAtlases);
std::shared_ptr<tw::SkeletonAnimation> SpineCache_getAnimation(const std::string& cacheName);
bool SpineCache_isAnimationExist(const std::string& cacheName);
void SpineCache_removeAnimation(const std::string& cacheName);
void SpineCache_destroyInstance();

/// Four moves of `duration` each (up, left, right, down by `amplitude`) shuffled by the
/// cosmetic generator; the sequence always ends where it began.
std::shared_ptr<tw::Sequence> getRandomShockSequence(float duration, float amplitude);
