#pragma once
// RichLabel: a node that lays out and draws tag markup (see markup.h for the syntax), with
// character and line spacing, wrapping at a maximum width (CJK per character, Latin at
// spaces), and a typing reveal run on the director's scheduler.
//
// Typing: the k-th character (or picture; k counted from 1 over the whole text, line breaks
// not counted) starts showing at linePause * (line - 1) + k / rate seconds after
// startTyping, line counted from 1 over the laid-out (wrapped) lines, and fades in over the
// fade time. The per-character callback runs just before its character starts to show; while
// it runs, getPendingCount() still counts that character.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl_backend.h"
#include "platform/richtext/markup.h"
#include "platform/scene/node.h"

namespace tw {

struct FontFace;
struct GlyphImage;
class Texture;

struct RichLabelOptions {
  float charSpacing = 0;   ///< extra points after every character
  float lineSpacing = 0;   ///< extra points between lines
  float maxWidth = 0;      ///< 0 = break only at line breaks
  std::string fontName;    ///< default font ("" = the render library's default)
  float fontSize = 24;
  Color3B fontColor = Color3B::WHITE;
};

class RichLabel : public Node {
 public:
  using Options = RichLabelOptions;
  /// (index from 1, characters that stay pending after this one)
  using CharCallback = std::function<void(size_t index, size_t remaining)>;

  static std::shared_ptr<RichLabel> create(const Options& options = {});
  static std::shared_ptr<RichLabel> create(const std::string& markup, const Options& options = {});
  explicit RichLabel(const Options& options);
  ~RichLabel() override;

  /// Interprets markup; malformed markup is shown as the plain text it is.
  void setString(const std::string& markup);
  /// Shows `text` as it is, never interpreting markup (text from the server).
  void setPlainText(const std::string& text);
  const std::string& getString() const { return text_; }
  /// False when the last setString had malformed markup (shown as plain text).
  bool isMarkupValid() const { return markupOk_; }
  const std::string& markupError() const { return markupError_; }

  void setCharSpacing(float s);
  void setLineSpacing(float s);
  void setMaxWidth(float w);
  void setDefaultFont(const std::string& fontName, float size, const Color3B& color);
  const Options& options() const { return options_; }

  /// Characters and pictures that reveal one by one.
  size_t getCharCount() const { return items_.size(); }
  size_t getLineCount() const { return lines_.size(); }
  /// Line (from 0) of the character `index` (from 0).
  size_t lineOfChar(size_t index) const;
  /// Box of the character `index` (from 0) in the label's own space.
  Rect charRect(size_t index) const;
  /// The displayed elements (after markup).
  const std::vector<RichElement>& elements() const { return elements_; }

  // --- typing reveal
  /// Hides every character and reveals them at `charsPerSecond` (> 0).
  void startTyping(float charsPerSecond, CharCallback onChar = {});
  /// Stops the reveal and shows every character at once (no further callbacks).
  void stopTyping();
  bool isTyping() const { return typing_; }
  /// Characters that have not started to show.
  size_t getPendingCount() const { return items_.size() - started_; }
  void setLinePause(float seconds) { linePause_ = seconds; }
  float linePause() const { return linePause_; }
  void setFadeDuration(float seconds) { fade_ = seconds; }
  /// 0..1: how far the character `index` (from 0) has faded in.
  float charReveal(size_t index) const;

  void draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) override;
  void onEnter() override;

  /// Quads submitted by the last draw (tests, diagnostics).
  size_t lastQuadCount() const { return quads_.size(); }

  struct Quad {
    const Texture* texture;
    const ShaderProgram* program;
    BlendMode blend;
    Vertex v[4];
  };

 private:
  struct Item {
    bool image = false;
    char32_t cp = 0;
    size_t element = 0;
    const FontFace* face = nullptr;
    float x = 0, baseline = 0, advance = 0, width = 0, height = 0;
    size_t line = 0;
    bool space = false;
    double showAt = 0;
    // Resolved lazily on the first draw (needs GL).
    uint32_t resolved = 0;  // glyph cache generation the pointers below belong to
    const GlyphImage* fill = nullptr;
    const GlyphImage* outline = nullptr;
    const GlyphImage* glow = nullptr;
    std::shared_ptr<Texture> texture;  // image
  };
  struct Line {
    float top = 0, ascent = 0, descent = 0, width = 0;
  };
  RichStyle baseStyle() const;
  void relayout();
  void tick(float dt);
  void computeShowTimes(float rate);
  void resolve(Item& it);

  Options options_;
  std::string text_;
  bool plain_ = false;
  bool markupOk_ = true;
  std::string markupError_;
  std::vector<RichElement> elements_;
  std::vector<Item> items_;
  std::vector<Line> lines_;
  std::vector<Quad> quads_;
  uint32_t layoutGeneration_ = 0;  // glyph cache generation of the faces in items_

  bool typing_ = false;
  bool revealAll_ = true;
  double clock_ = 0;
  size_t started_ = 0;
  float rate_ = 0;
  float linePause_ = 0.4f;
  float fade_ = 1.f / 60.f;
  CharCallback onChar_;
};

}  // namespace tw
