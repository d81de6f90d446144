// The minimap of a map run: a top-down thumbnail of the 50 by 50 grid (20 points a cell) in a
// scroll view, small in the top right corner and opened large (700 by 700) in the middle of the
// screen by a tap on that corner; a tap outside the large square closes it. `smallOpen` is set
// at once when it opens and cleared 0.2 s after it closes, so the tap that opens or closes it
// never moves the squad. A cell's icon shows what the cell holds once the fog reveal or a move
// has redrawn it (`_setCatLocation`).
#pragma once

#include <memory>
#include <string>

#include "core/global_vars.h"
#include "platform/base/types.h"
#include "platform/scene/node.h"
#include "platform/scene/scheduler.h"

class MapGrid;
namespace tw::ui {
class ScrollView;
class ImageView;
}  // namespace tw::ui

class SmallMapLayerNew : public tw::Layer {
 public:
  // Layout of the thumbnail.
  static constexpr float kCellSize = 20;        ///< points per cell in the inner area
  static constexpr float kClosedSize = 154;     ///< side of the closed view
  static constexpr float kOpenSize = 700;       ///< side of the open view
  static constexpr float kMoveSeconds = 0.15f;  ///< the view's glide on open and close
  static constexpr float kReleaseDelay = 0.2f;  ///< a close clears smallOpen after this
  static constexpr float kScrollSeconds = 0.05f;
  static constexpr int kScrollZ = 10003;
  static constexpr int kTouchZ = 99999;

  // Icon images.
  static constexpr const char* kIconCover = "ui/map/icon_map_thumbnail_wall.png";
  static constexpr const char* kIconFight = "ui/map/icon_map_thumbnail_fight.png";
  static constexpr const char* kIconEvent = "ui/map/icon_hint_fighting_bag.png";
  static constexpr const char* kIconLeader = "ui/map/icon_map_thumbnail_leader.png";
  static constexpr const char* kIconWall = "ui/map/icon_map_thumbnail_wall.png";
  static constexpr const char* kIconGround = "ui/map/icon_map_thumbnail_ground.png";
  static constexpr const char* kBackground = "ui/map/pic_common_bg.png";

  /// Makes the minimap over the current grid (MAPRANDOM) and the squad's cell (ROLEPOSITION);
  /// it starts closed. Every cell gets an icon: a cell under fog the cover image, a cell
  /// already clear of fog (a scene built again during a run) the image of what it holds.
  static std::shared_ptr<SmallMapLayerNew> create();
  SmallMapLayerNew();
  ~SmallMapLayerNew() override;

  /// The image a cell's icon shows for what it holds now (grid cell, 1-based), read from
  /// MAPRANDOM and ROLEPOSITION; first match: monster or boss, event tile, the squad, a
  /// foreground, a floor or door, anything else.
  static std::string iconImageFor(int x, int y);

  /// Redraws the icon of the 0-based cell (a cell off the map is ignored); with `scroll` the
  /// view also glides to the squad's cell.
  void _setCatLocation(TilePos cell, bool scroll);
  void _setCatLocation(int x, int y, bool scroll) { _setCatLocation(TilePos{x, y}, scroll); }

  /// The icon of a grid cell (1-based), or null.
  tw::ui::ImageView* iconAt(int x, int y) const;
  tw::ui::ScrollView* getScrollView() const { return scrollview; }
  bool isOpen() const { return smallOpen; }

  /// The start of a touch at `p` (screen points) as the minimap's listener sees it: opens,
  /// closes or passes. True when it was taken. The listener never swallows.
  bool handleTouchBegan(tw::Vec2 p);

  // Fields other code reads.
  tw::Size visibleSize;
  tw::Vec2 origin;
  int line = TILE_MAP_HEIGHT;
  int column = TILE_MAP_WIDTH;
  tw::ui::ScrollView* scrollview = nullptr;
  bool smallOpen = false;
  /// The pending timer that clears smallOpen after a close (0: none).
  tw::TimerHandle delayTime = 0;

 private:
  void initSmallMap();
  void closeLayer();
  void open();
  void close();

  struct Icons;
  std::unique_ptr<Icons> icons_;
};
