// Input events as the application loop hands them to the director (already in design points).
#pragma once

#include <string>

#include "platform/base/types.h"

namespace tw {

enum class KeyCode {
  Unknown,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  // The phone's back key and the desktop's Escape are one key: both names give the same code.
  Escape, Back = Escape, Enter, Backspace, Tab, Space, Delete,
  Left, Right, Up, Down,
};

struct InputEvent {
  enum class Type { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyPressed, KeyReleased, TextInput };
  Type type = Type::TouchBegan;
  int touchId = 0;        // touches
  Vec2 position;          // touches, design points
  KeyCode key = KeyCode::Unknown;  // keys
  std::string text;       // text input, UTF-8

  static InputEvent touch(Type t, int id, Vec2 p) { InputEvent e; e.type = t; e.touchId = id; e.position = p; return e; }
  static InputEvent keyEvent(Type t, KeyCode k) { InputEvent e; e.type = t; e.key = k; return e; }
  static InputEvent textInput(std::string s) { InputEvent e; e.type = Type::TextInput; e.text = std::move(s); return e; }
  bool isTouch() const { return type <= Type::TouchCancelled; }
};

// One touch as listeners see it, world design points.
struct Touch {
  int id = 0;
  Vec2 location, previousLocation, startLocation;
  Vec2 getLocation() const { return location; }
  Vec2 getPreviousLocation() const { return previousLocation; }
  Vec2 getStartLocation() const { return startLocation; }
  Vec2 getDelta() const { return location - previousLocation; }
};

}  // namespace tw
