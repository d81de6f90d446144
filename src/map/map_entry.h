// The way into a task's map run, shared by the login road's tutorial run and the level screens:
// "CancelTask" (an unfinished run is given up), then "StartTask" with the task id; the reply's
// cards go to the card model, the run state generates the task's map and opens its scene.
#pragma once

#include <functional>
#include <string>

/// Starts the run of `taskId` (TASK_ID becomes it) and opens its map. `done` hears true once the
/// map scene is opened; false when "StartTask" was refused or the map could not be made (a
/// toast tells why), and then nothing is opened; also when the player gives up a request at the
/// retry dialog (nothing more is sent).
void startTaskRun(const std::string& taskId, std::function<void(bool)> done = {});
