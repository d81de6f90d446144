// The tutorial's story dialogue: queued lines (side, up to two speakers, text typed at 28
// characters a second), portraits that slide in and grey, optional darkening with a hole.
// Usage: auto d = DramaDialogue::create(); d->addDialogueText("left", "村长阿斑图", "", "...");
// parent->addChild(d->layout); d->setEndCallBack(cb); d->nextDialogue();
#pragma once

#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/types.h"

namespace tw {
class Node;
class ClippingNode;
class RichLabel;
namespace ui {
class Widget;
class ImageView;
class Text;
}  // namespace ui
}  // namespace tw

class DramaDialogue : public std::enable_shared_from_this<DramaDialogue> {
 public:
  struct Line {
    std::string side;  ///< "left" or "right"
    std::optional<std::string> npc1, npc2, emoji, voice;
    std::string text;
  };
  /// Portrait number (from 1) of a speaker name; 0 (and a console message) for an unknown one.
  static int npcNumber(const std::string& name);
  /// Picture number (from 1) of an emotion word; 0 for any other.
  static int emojiNumber(const std::string& word);

  static std::shared_ptr<DramaDialogue> create();
  DramaDialogue();
  ~DramaDialogue();

  /// Appends a line; empty texts for npc2, emoji and voice mean absent.
  void addDialogueText(const std::string& side, const std::string& npc1, const std::string& npc2,
                       const std::string& text, const std::string& emoji = "", const std::string& voice = "");
  /// Shows the next line, or removes the layout and calls the end callback when none is left.
  void nextDialogue();
  void setEndCallBack(std::function<void(std::any)> callback, std::any node = {});
  /// Darkens the screen except a hole (over `widget` when given; else x, y, width, height).
  void addColorLayer(tw::Node* widget = nullptr, std::optional<float> alpha = std::nullopt,
                     std::optional<float> x = std::nullopt, std::optional<float> y = std::nullopt,
                     std::optional<float> width = std::nullopt, std::optional<float> height = std::nullopt);
  static void lightNpc(tw::Node* npc);
  static void grayNpc(tw::Node* npc);
  void npcJump(const std::string& side);
  void addPhoto(const std::string& path, std::optional<tw::Vec2> position = std::nullopt);

  /// The label of the line shown (null before the first line).
  tw::RichLabel* textLabel() const;
  /// Taps are taken (false while portraits slide in).
  bool tapsEnabled() const { return tapsEnabled_; }

  std::shared_ptr<tw::ui::Widget> layout;
  tw::ui::ImageView *leftNpc1 = nullptr, *leftNpc2 = nullptr, *rightNpc1 = nullptr, *rightNpc2 = nullptr;
  tw::ui::ImageView *leftNameImg = nullptr, *rightNameImg = nullptr;
  tw::ui::Text *leftName = nullptr, *rightName = nullptr;
  tw::ui::ImageView *leftEmoji = nullptr, *rightEmoji = nullptr;
  tw::ui::ImageView* dialogueBg = nullptr;
  tw::ui::Widget* btn = nullptr;
  tw::ui::ImageView* hinter = nullptr;
  std::string curActiveSide = "none";
  std::optional<std::string> leftNpcName1, leftNpcName2, rightNpcName1, rightNpcName2;
  std::deque<Line> dialogues;
  std::function<void(std::any)> callback;
  std::any node;
  tw::Node* widget = nullptr;
  float rectPosX = 0, rectPosY = 0, rectWidth = 0, rectHeight = 0;
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0, alpha = 150;
  std::shared_ptr<tw::ClippingNode> clippingNode;

 private:
  void onTap();
  void showPortraits(const Line& line);
  void startText(const Line& line);
  std::vector<std::pair<tw::Node*, tw::Vec2>> basePos_;
  bool tapsEnabled_ = true;
  bool shown_ = false;
};
