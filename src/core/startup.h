// Start-up of the client core: globals from the settings, the file search path with the
// writable "update" folder in front, the cosmetic generator, the error handler, network
// pumping, and the development setting's time-scale and account keys.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/scene/input.h"

namespace tw {
class Settings;
}

/// Puts the writable folder's update/res/ui and update/res in front of the search path (in
/// that order) and the package folders `resRoot` and `resRoot`/ui at its end, so an unpacked
/// update replaces package files of the same name.
void setupSearchPaths(const std::string& resRoot);
/// The core's start-up steps: globals from `settings`, search paths, G_TRACKBACK as the
/// engine's error handler, then under it the cosmetic generator, TIMESCALE 1 on the director,
/// a frame hook that pumps the request layer's HTTP client, and request diagnostics (setting
/// "netDiagnostics", default on in the development setting only). With VALIDATOR on (setting
/// "validator") it also opens the arena's battle validator connection
/// (startValidatorConnection); otherwise there is none.
void startUpCore(const tw::Settings& settings, const std::string& resRoot);
/// Runs start-up steps under the global error handler: an exception is handed to G_TRACKBACK
/// (message and context trace) and then raised again, so the steps after it do not run.
/// A StartUpAlreadyReported error has been shown by the handler where it happened: it stops
/// the steps without a second report.
void runUnderErrorHandler(const std::function<void()>& steps);
struct StartUpAlreadyReported : std::runtime_error {
  using std::runtime_error::runtime_error;
};
/// Loads the two tables every battle and effect reads at once (BuffTypeConf, ArtResIndexConf)
/// and keeps them loaded; a table that cannot be read throws with the file's name.
void loadStartUpTables();
/// The help text of key H.
const char* debugHelpText();
/// Debug keys of the development setting, acted on at key release: 1/2/3/4 set the time scale
/// to 1, 0.5, 2, 10 and 0 pauses (0.0001); Q and W collect the manor with type 1 and 0; S and
/// L ask for an account snapshot name and send "SaveAccount" / "ReplaceAccount"; R opens a
/// new debug menu; F1 prints the texture cache's report; H shows the help toast. True when the
/// key was one of these (and PUBLISH is off).
bool handleDebugKey(tw::KeyCode key);
/// Adds a key listener at fixed priority 1 that calls `onRelease` at each key release.
void addKeyReleaseListener(std::function<void(tw::KeyCode)> onRelease);
/// Without PUBLISH: the key listener of the debug keys (handleDebugKey at key release).
void installDebugKeys();
