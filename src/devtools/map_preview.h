// A map run without the login road, for previews and benchmarks: the data root from a login
// file, every clock seed fixed, the tutorial map generated from fixed seeds, and the map scene
// with every cell revealed on demand.
#pragma once

#include <string>

class MapScene;

namespace mappreview {

/// Search paths res/ui and res under `resRoot`, the data root from `loginFile`, the clock
/// seeds fixed, TASK_ID "10100" and its map generated from fixed seeds. False (with *error)
/// when the login file or the map cannot be read.
bool startRun(const std::string& resRoot, const std::string& loginFile, std::string* error);
/// Reveals every cell of the grid that is still under fog, as the squad's sight would.
void revealAll(MapScene& scene);

}  // namespace mappreview
