/*
 * Leaves a run by replacing the running scene with MainScene.
 */
#include "run/run_end_screens.h"

#include "hub/main_scene.h"
#include "platform/scene/director.h"

void openHub() { tw::Director::getInstance()->replaceScene(MainScene::create()); }
