// Start-up of the client core: globals from the settings, the file search path with the
// writable "update" folder in front, the cosmetic generator, the error handler, network
// pumping, and the development setting's time-scale and account keys.
#pragma once

#include <string>

#include "platform/scene/input.h"

namespace tw {
class Settings;
}

/// Puts the writable folder's update/res/ui and update/res in front of the search path (in
/// that order) and the package folders `resRoot` and `resRoot`/ui at its end, so an unpacked
/// update replaces package files of the same name.
void setupSearchPaths(const std::string& resRoot);
/// The core's start-up steps: globals from `settings`, search paths, the cosmetic generator,
/// G_TRACKBACK as the engine's error handler, TIMESCALE 1 on the director, a frame hook that
/// pumps the request layer's HTTP client, and request diagnostics (setting "netDiagnostics",
/// default on in the development setting only).
void startUpCore(const tw::Settings& settings, const std::string& resRoot);
/// Debug keys of the development setting, acted on at key release: 1/2/3/4 set the time scale
/// to 1, 0.5, 2, 10 and 0 pauses (0.0001); Q and W collect the manor with type 1 and 0; H shows
/// the help toast. True when the key was one of these (and PUBLISH is off).
bool handleDebugKey(tw::KeyCode key);
