// The roguelike demo's entry: a new board scene made the running scene.
#pragma once

void openRoguelikeDemo();
