// Installs the collection tasks' scene and the hot-spring trial's scene where the task hall
// opens them (the later-screens hooks).
#pragma once

void installCollectAndTrialScreens();
