// The run's end screens (result scenes, revive offer, banner and reward pages) and the mission
// panels, each in its own header, and the way back to the hub.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "map/model/map_point.h"
#include "platform/scene/node.h"
#include "run/battle_end_scenes.h"
#include "run/mission_panels.h"
#include "run/task_complete_layers.h"

namespace tw::ui {
class Button;
}

/// Opens the hub in place of the running scene.
void openHub();
