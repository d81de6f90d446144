/*
 * Sets two later-screen hooks to makers that call the scene's create and return it as a plain
 * tw::Node.
 */
#include "taskhall/collect_task_install.h"

#include "taskhall/collect_task_scene.h"
#include "taskhall/task_self_scene.h"
#include "ui/screen_hooks.h"

void installCollectAndTrialScreens() {
  laterScreens().taskCollect = [] { return std::static_pointer_cast<tw::Node>(TaskCollectScene::create()); };
  laterScreens().taskSelf = [] { return std::static_pointer_cast<tw::Node>(TaskSelfScene::create()); };
}
