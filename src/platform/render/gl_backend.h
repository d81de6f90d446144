// The GL ES 2.0 backend: draws into its own framebuffer object (RGBA8; depth24/stencil8 while clipping),
// batches consecutive draws with the same texture, program and blend into one draw call, and
// gives clipping nodes nested stencil clipping. Blending is straight (non-premultiplied) alpha.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/scene/graphics_backend.h"

namespace tw {

class Texture;
class ShaderProgram;

enum class BlendMode : uint8_t { Normal, Additive, Opaque };

/// One vertex as every program reads it: design-point position, colour, texture coordinate.
struct Vertex {
  float x, y;
  uint8_t r, g, b, a;
  float u, v;
};

struct FrameStats {
  size_t quads = 0;      ///< quads submitted
  size_t triangles = 0;  ///< triangles submitted (quads count two)
  size_t drawCalls = 0;  ///< GL draw calls issued
  size_t nearestDraws = 0;  ///< of them, sampling the nearest texel (see setExactNearestEnabled)
  size_t trimmedQuads = 0;  ///< quads shrunk to their texture's ink, or left out with none (see setInkTrimEnabled)
  size_t texelCopyDraws = 0;  ///< of them, by the program without the colour product (see setTexelCopyEnabled)
  size_t colourOnlyDraws = 0;  ///< of them, untextured, by the program without a texture (see setTexelCopyEnabled)
  bool cleared = false;  ///< the frame's clear was issued (not when the frame cache's picture covered it)
  size_t movedPixels = 0;  ///< pixels of a moving part copied from the last frame's (see beginMovedPart)
  size_t stillPixels = 0;  ///< pixels of the still part over it copied from the last frame's (see setStillPartReuseEnabled)
};

class GLBackend : public GraphicsBackend {
 public:
  /// Needs a current GL context. The framebuffer is `pixelWidth` x `pixelHeight`; the design
  /// area is stretched over it (exact fit).
  GLBackend(int pixelWidth, int pixelHeight, Size design = Size{1334, 750});
  ~GLBackend() override;
  GLBackend(const GLBackend&) = delete;
  GLBackend& operator=(const GLBackend&) = delete;

  void beginFrame(const Color4F& clear) override;
  void endFrame() override;
  Size designSize() const override { return design_; }
  Vec2 texelExactPixelScale() const override {
    return exactNearest_ ? Vec2{width_ / design_.width, height_ / design_.height} : Vec2{0, 0};
  }

  void resize(int pixelWidth, int pixelHeight);
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }

  /// Queues a quad (vertices bottom-left, bottom-right, top-left, top-right). A null texture
  /// draws untextured (white texture); a null program uses the normal look.
  void drawQuad(const Texture* texture, const ShaderProgram* program, BlendMode blend, const Vertex* v4);
  /// Queues indexed triangles.
  void drawTriangles(const Texture* texture, const ShaderProgram* program, BlendMode blend,
                     const Vertex* vertices, size_t vertexCount, const uint16_t* indices, size_t indexCount);
  /// Issues the pending batch.
  void flush();

  /// Starts a clipping level: draws until beginClipContent() write its stencil only. With
  /// `alphaThreshold` < 1 only fragments whose alpha is above it count. Nests up to 8 levels.
  void pushClip(bool inverted, float alphaThreshold);
  /// The stencil of the innermost level is complete; following draws are clipped by all levels.
  void beginClipContent();
  /// Ends the innermost level.
  void popClip();
  int clipDepth() const { return clipDepth_; }

  /// Clips following draws to an axis-aligned rectangle in design points (within any
  /// rectangle pushed before): the pixels whose centres lie inside it, as a quad of that
  /// rectangle would cover them. Cheaper than a stencil level. Balanced by popScissor().
  void pushScissor(const Rect& designRect);
  void popScissor();

  /// The framebuffer's pixels, RGBA, top row first.
  std::vector<uint8_t> readPixels();
  /// Writes the framebuffer as PNG; false (and *error) on failure.
  bool saveScreenshot(const std::string& path, std::string* error = nullptr);
  /// Waits until the GL has carried out every command issued so far.
  void finish();
  /// Draws the framebuffer stretched over the default framebuffer (the window).
  void presentToWindow(int windowPixelWidth, int windowPixelHeight);

  /// Counts of the frame being drawn (reset by beginFrame).
  const FrameStats& stats() const { return stats_; }

  /// The frame cache (on by default): the picture of a frame's leading commands is kept, and
  /// while the next frames begin with the same commands (the same hashes) it is copied back
  /// instead of drawing them again. The result is the same to the pixel; a copy of the
  /// framebuffer is cheaper than its draws on the software rasteriser.
  void setFrameCacheEnabled(bool on);
  bool frameCacheEnabled() const { return cacheOn_; }
  /// Leading commands the picture of the current frame stood for (0: drawn in full).
  size_t cachedCommands() const { return cacheShown_; }
  bool cachesFrames() const override { return cacheOn_; }
  /// Texel-exact sampling: a draw whose every pixel centre falls on a texel centre (its texture
  /// at scale 1, unturned or mirrored, shifted by whole texels) samples the nearest texel, which
  /// is exactly what a fixed-point linear filter gives there and cheaper to fill. On by default
  /// only on llvmpipe, where it was checked to the pixel and pays; a rasteriser that filters in
  /// floating point (softpipe) weighs in a neighbour by a rounding step, so there it stays off.
  void setExactNearestEnabled(bool on) { exactNearest_ = on; }
  bool exactNearestEnabled() const { return exactNearest_; }
  /// A batch in the normal look whose vertices are all white and opaque is drawn by a program
  /// that takes the texel alone, and an untextured one (the white texture) by a program that
  /// takes the vertex colour alone: multiplying by 1 changes nothing, so the pixels are the
  /// same, and the rasteriser fills them faster. On by default; off draws every batch with the
  /// product.
  void setTexelCopyEnabled(bool on) { texelCopyOn_ = on; }
  bool texelCopyEnabled() const { return texelCopyOn_; }
  /// A quad in the normal look and blend, one colour, sampled texel-exact (see
  /// setExactNearestEnabled), drawing a part of its texture that has texels of alpha 0 along its
  /// edges, is shrunk to the texels with alpha above 0 and a margin of one texel (the texture
  /// coordinates following the same map): where every texel of a pixel's footprint has alpha 0
  /// the blend leaves the pixel as it was, so the pixels are the same and fewer are filled. A
  /// quad in the normal look and blend with no such texel in reach is left out. On by default.
  void setInkTrimEnabled(bool on) { inkTrimOn_ = on; }
  bool inkTrimEnabled() const { return inkTrimOn_; }
  /// The frame's clear waits for the first draw, read or copy (on by default); off, beginFrame
  /// clears at once (for measuring).
  void setClearWaitsEnabled(bool on) { clearWaits_ = on; }
  /// A moving part: the draws between beginMovedPart() and endMovedPart() (a scrolling map layer)
  /// are held back until its end. When they are the last frame's draws moved by whole pixels, with
  /// the same textures, colours and texture coordinates (draws that came or went lying where the
  /// other frame shows nothing), a pixel which a draw of opaque texels at full opacity overwrote,
  /// whose every draw over it samples single texels in one colour and has no triangle reaching past
  /// the viewport's edge in either frame (the rasteriser cuts those at corners of its own), is the
  /// last frame's pixel moved: such pixels, in tiles, are copied from the picture kept at the end of
  /// the last frame's part (kept only while the part moves by whole pixels), and the draws run again
  /// only over the rest (the newly shown strip, soft edges, filtered draws), clipped to rectangles.
  /// Else the draws run as they came. Only with texel-exact sampling on; a clip, scissor or read
  /// inside the part runs the draws held so far and draws the rest as usual. On by default.
  void beginMovedPart();
  void endMovedPart();
  /// The target drawn through a viewport reaching past the screen on every side (on by default
  /// where texel-exact sampling is): a triangle reaching over the screen's edge is then cut only
  /// at the viewport's, off the screen, and its pixels on the screen move with it, so a moving
  /// part's pixels there can be copied too. The rasteriser's cut at the screen's edge rounds the
  /// pixels along the triangle's own edges apart, so frames drawn either way may differ there.
  void setWideViewportEnabled(bool on);
  bool wideViewportEnabled() const { return wideView_; }
  /// The target and the pictures kept of it in the blue-green-red-alpha byte order (on by
  /// default where texel-exact sampling is and the GL makes such textures): the software
  /// rasteriser blends into that order with fewer steps. Turning it over makes the target anew
  /// (its pixels and every kept picture are lost). The same bytes are read back either way.
  void setBgraTargetsEnabled(bool on);
  bool bgraTargetsEnabled() const { return bgraTargets_; }
  void setMovedPartReuseEnabled(bool on);
  bool movedPartReuseEnabled() const { return movedOn_; }
  /// The still part over a moving part: the draws after the part's end (the head-up display
  /// over a scrolling map) are held back to the frame's end. When they are the last frame's
  /// draws in the same places (the same textures, colours, texture coordinates and scissors), and
  /// everything drawn before the moving part is the last frame's too, a tile the moving part
  /// touched in neither frame shows the last frame's pixels: such tiles are copied from the
  /// picture kept at the end of the last frame (kept only while the part moves and some of the
  /// still part lies over tiles it left alone), and the held
  /// draws run again over the rest, clipped to rectangles. Only with the moving part's reuse and
  /// the frame cache on; a stencil clip or a read before the frame's end draws the rest as usual.
  /// On by default.
  void setStillPartReuseEnabled(bool on);
  bool stillPartReuseEnabled() const { return stillOn_; }
  CachePlan beginCommands(const uint64_t* hashes, const uint8_t* cutAllowed, size_t count) override;
  void snapshot() override;
  void endCommands() override;
  const Texture* whiteTexture() const { return white_.get(); }

 private:
  struct Key {
    const Texture* texture = nullptr;
    const ShaderProgram* program = nullptr;
    BlendMode blend = BlendMode::Normal;
    bool nearest = false;
    bool operator==(const Key&) const = default;
  };
  void createTargets();
  void destroyTargets();
  Key resolve(const Texture* t, const ShaderProgram* p, BlendMode b, const Vertex* v, size_t n) const;
  void applyBlend(BlendMode b);
  // Whether every pixel centre of the draw (design points times sx, sy) samples a texel centre.
  static bool texelExact(const Texture& t, const Vertex* v, size_t n, double sx, double sy);
  bool exactNearest_ = true;
  bool presentNearest_ = false;  // the framebuffer texture's filter, as the window copy set it
  void bindTarget();

  Size design_;
  int width_ = 0, height_ = 0;
  // Two framebuffer objects share the colour texture: `fbo_` has nothing else, so the software
  // rasteriser may use its fast paths; `stencilFbo_` adds the depth-stencil buffer and is bound
  // only while a stencil clipping level is open.
  unsigned fbo_ = 0, stencilFbo_ = 0, colorTex_ = 0, depthStencil_ = 0, vbo_ = 0, ibo_ = 0;
  bool stencilBound_ = false;
  void bindStencilTarget(bool on);
  std::shared_ptr<Texture> white_;
  std::shared_ptr<ShaderProgram> normal_, alphaTest_;
  bool alphaTestFailed_ = false;
  std::shared_ptr<ShaderProgram> copy_, colour_;  // made at the first batch that can use them
  bool copyFailed_ = false, colourFailed_ = false;
  // The frame's clear waits for the first thing that needs the framebuffer: when the frame
  // cache's picture is copied back first, it covers every pixel and the clear is not needed.
  bool clearPending_ = false, clearWaits_ = true;
  // The frame cache's picture is to be copied back in place of the clear (see beginCommands).
  bool cachePending_ = false;
  float clearColour_[4] = {};
  void applyClear();
  bool texelCopyOn_ = true;
  bool batchWhite_ = true;  // every vertex of the pending batch is white and opaque
  static bool allWhite(const Vertex* v, size_t n);
  bool inkTrimOn_ = true;
  enum class Trim { Keep, Shrunk, Empty };
  // The quad `v` shrunk to the ink of `t` (into `out` when Shrunk).
  static Trim trimToInk(const Texture& t, const Vertex* v, Vertex* out);
  float mvp_[16] = {};
  // The target's viewport: viewW_ x viewH_ pixels from (-padX_, -padY_) (see setWideViewportEnabled).
  bool wideView_ = false;
  int padX_ = 0, padY_ = 0, viewW_ = 1, viewH_ = 1;
  // The target's pixel format (see setBgraTargetsEnabled); the kept pictures take the same.
  bool bgraAvailable_ = false, bgraTargets_ = false;
  unsigned targetFormat_ = 0x1908;  // GL_RGBA
  void setViewport();
  std::vector<Vertex> vertices_;
  std::vector<uint16_t> indices_;
  Key key_;
  int clipDepth_ = 0;
  struct PixelRect {
    int x0, y0, x1, y1;
  };
  // Copies the picture of `fbo` into the target over `rects`, each from the pixels (dx, dy) off;
  // the pixels copied.
  size_t copyPicture(unsigned fbo, const std::vector<PixelRect>& rects, int dx = 0, int dy = 0);
  std::vector<PixelRect> scissors_;
  void applyScissor();
  bool stencilPass_ = false;
  float stencilThreshold_ = 1.f;
  int currentBlend_ = -1;
  unsigned currentProgram_ = 0;
  FrameStats stats_;
  // The frame cache: the picture (cacheTex_ behind cacheFbo_) of the first cacheCut_ commands
  // of a frame whose key and command hashes were those in previous_.
  bool cacheOn_ = true;
  unsigned cacheFbo_ = 0, cacheTex_ = 0;
  size_t cacheCut_ = 0, cacheShown_ = 0, pendingCut_ = 0, previousCommon_ = 0;
  uint64_t frameKey_ = 0, previousKey_ = 0;
  std::vector<uint64_t> previous_;
  void dropCache();
  /// Copies the screen into `tex` (made with its framebuffer `fbo` the first time); false when
  /// this GL cannot make such a target (both are left 0).
  bool copyScreenInto(unsigned& tex, unsigned& fbo);
  // The moving part: the draws held back this frame (`moved_[0]`) and the last frame's
  // (`moved_[1]`), whose part's picture movedTex_ holds while movedKept_.
  struct Piece {
    const Texture* texture;  // as asked (null: untextured), for the draw run again
    const ShaderProgram* program;
    BlendMode blend;
    Key key;  // as resolved
    uint64_t revision;
    uint32_t firstVertex, vertexCount, firstIndex, indexCount;  // indexCount 0: a quad
    PixelRect box;    // the pixels it can touch, and one more each way
    PixelRect reach;  // the pixels whose centres lie in its corners' bounds, or close to them
    bool exact;     // samples single texels in one colour with the normal look
    bool cover;     // and overwrites its opaque texels (alpha 255 at full opacity)
    bool trimmed;   // a quad shrunk to its texture's ink or left out (counted once when run again)
    bool scissored;       // drawn inside `scissor` (the still part after a moving part)
    PixelRect scissor;
  };
  struct MovedDraws {
    std::vector<Piece> pieces;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    void clear() {
      pieces.clear();
      vertices.clear();
      indices.clear();
    }
  };
  bool movedOn_ = true, recording_ = false, movedKept_ = false;
  // The still part: the draws after a moving part to the frame's end (`tail_[0]`, the last
  // frame's `tail_[1]`), held back too; the last frame's whole picture is finalTex_'s while
  // finalKept_. Tiles (of kTile pixels) the moving part touched in this frame or the last are
  // `touched_`; stillHeld_ while the held draws are the still part's.
  bool stillOn_ = true, stillHeld_ = false, finalKept_ = false, prefixSame_ = false, touchedKnown_ = false;
  uint64_t frameNo_ = 0, finalFrame_ = 0, movedFrame_ = 0;
  MovedDraws tail_[2];
  std::vector<uint8_t> touched_;
  unsigned finalFbo_ = 0, finalTex_ = 0;
  void resolveStillPart();
  bool reuseStillPart();
  void runStill(const MovedDraws& d, const PixelRect* clip);
  void dropStill();
  template <class F>
  void forStillTiles(const MovedDraws& d, F&& f) const;
  // Rectangles of the tiles whose mask is `want`: runs along each row of tiles, joined with the
  // same run of the row below.
  std::vector<PixelRect> tileRects(const std::vector<uint8_t>& mask, uint8_t want) const;
  bool countless_ = false;  // draws run again over part of the screen are not counted again
  uint64_t movedKey_ = 0;
  MovedDraws moved_[2];
  unsigned movedFbo_ = 0, movedTex_ = 0;
  std::vector<uint64_t> coverage_;  // a bit a pixel, rows of coverWords_ words
  size_t coverWords_ = 0;
  uint64_t coverFrame_ = 0;  // the frame whose moving part's draws the coverage is of
  void shiftCoverage(int dx, int dy);
  void record(const Texture* t, const ShaderProgram* p, BlendMode b, const Vertex* v, size_t n, const uint16_t* idx,
              size_t indexCount);
  void abandonMovedPart();  // runs the draws held so far; the part is drawn as usual from here on
  void runPieces(const MovedDraws& d, const PixelRect* clip);
  void countPieces(const MovedDraws& d);
  void runPiece(const Piece& pc, const MovedDraws& d);
  // This frame's draws as the last frame's moved by (dx, dy) pixels, but for the boxes of those
  // changed in place.
  bool findMove(int& dx, int& dy, std::vector<PixelRect>& changed) const;
  bool reuseMovedPart(int dx, int dy, const std::vector<PixelRect>& changed);
  bool alignMoved(int dx, int dy, std::vector<PixelRect>& changed) const;
  int lastMoveX_ = 0, lastMoveY_ = 0;  // the last frame's move of its moving part
  bool samePieceMoved(const Piece& a, const MovedDraws& da, const Piece& b, const MovedDraws& db, int dx, int dy) const;
  static bool snapsMoved(double now, double last, int d);
  void markCover(const Piece& pc, const MovedDraws& d);
  // A draw's shape as the pixels it overwrites follow from it, from its first whole pixel.
  struct CoverShape {
    const Texture* texture = nullptr;
    uint64_t revision = 0;
    std::vector<double> xyuv;  // per corner: x, y (pixels), u, v
    std::vector<uint16_t> indices;
    bool operator==(const CoverShape&) const = default;
  };
  struct CoverRun {
    int row, x0, x1;  // pixels x0..x1 of a row
  };
  std::vector<CoverRun> coverRuns(const CoverShape& shape) const;
  std::unordered_multimap<uint64_t, std::pair<CoverShape, std::vector<CoverRun>>> coverShapes_;
  void keepMovedPicture();
  void dropMoved();
};

}  // namespace tw
