// Small node helpers shared by screens: the battle info text, a label outline made of four
// offset copies, and a tap catcher over a widget's box.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/types.h"

namespace tw {
class Node;
class Label;
}  // namespace tw

/// A centred text at (0, 200) of its future parent: with `fontName`, a bitmap-font text of
/// "ui/fonts/<fontName>.fnt"; without one (or when that font cannot be loaded), a text in
/// "ui/fonts/cusong.ttf" at size 28, coloured (230, 0, 0) with a white 1-point outline.
std::shared_ptr<tw::Node> createBattleInfoText(const std::string& text,
                                               const std::string& fontName = "");
/// Outlines `label`: four copies of its text (same font and size) in `color`, at its centre
/// moved by `width` up, down, left and right, added behind it (z order -1).
void strokeTTFLabel(tw::Label* label, const tw::Color3B& color, float width);
/// Adds a transparent layer to `parent` whose one-finger listener calls `callback` and claims
/// the touch when a touch begins inside `widget`'s bounding box; moves and ends do nothing.
/// Returns the layer.
std::shared_ptr<tw::Node> createClickWithWidget(tw::Node* widget, tw::Node* parent,
                                                std::function<void()> callback);
