// The engine's own test scene: a sprite, a nine-slice plate, Chinese text, a grey-tinted
// sprite, a bitmap-font number, curves, and a darkening layer with a round hole.
#pragma once
#include <memory>

namespace tw {
class Scene;
/// Needs a current GL context (it loads its images from res/engine/).
std::shared_ptr<Scene> createEngineTestScene();
}  // namespace tw
