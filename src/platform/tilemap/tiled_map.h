// A tiled map on the scene graph: a node of the map's whole size (tiles times tile size) whose
// tile layers are child nodes, each tile a sprite cut from its tile set's image. Cells are
// addressed (column, row) from the top-left as in the map file; row 0 is drawn at the top.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/node.h"
#include "platform/tilemap/tmx_map.h"

namespace tw {

class Sprite;
class TiledMap;

class TiledMapLayer : public Node {
 public:
  TiledMapLayer(TiledMap* map, size_t index);
  const std::string& getLayerName() const;
  Size getLayerSize() const;  ///< in tiles
  /// Tile id at a cell; 0 outside the layer or when empty.
  uint32_t getTileGIDAt(int x, int y) const;
  /// Sets (0 clears) the tile of a cell; false for a cell outside the layer.
  bool setTileGID(uint32_t gid, int x, int y);

 private:
  void rebuild(int x, int y);
  TiledMap* map_;
  size_t index_;
  std::vector<std::shared_ptr<Sprite>> sprites_;
};

class TiledMap : public Node {
 public:
  /// Loads a map file through the search path; nullptr (with *error) when it is missing or
  /// malformed. Tile set images are looked up next to the map file.
  static std::shared_ptr<TiledMap> create(const std::string& file, std::string* error = nullptr);
  static std::shared_ptr<TiledMap> createWithInfo(TmxMapInfo info, const std::string& folder);
  Size getMapSize() const;   ///< in tiles
  Size getTileSize() const;  ///< in pixels (points at scale 1)
  /// The layer of that name, nullptr when the map has none.
  TiledMapLayer* getLayer(const std::string& name) const;
  const TmxMapInfo& info() const { return info_; }
  TmxMapInfo& info() { return info_; }
  const std::string& folder() const { return folder_; }

 private:
  TmxMapInfo info_;
  std::string folder_;
  std::vector<std::shared_ptr<TiledMapLayer>> layers_;
};

}  // namespace tw
