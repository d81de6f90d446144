/*
 * Turns a parsed TMX map into a tree of nodes: one layer node per map layer, with a sprite for
 * each cell that has a picture. The tile ids stay in the map's info, which layers reach through a
 * plain pointer and an index, so a layer must not be used after its map is gone. Changing a tile
 * writes the id there and then rebuilds that one cell.
 */
#include "platform/tilemap/tiled_map.h"

#include "platform/render/sprite.h"
#include "platform/sys/files.h"

namespace tw {

TiledMapLayer::TiledMapLayer(TiledMap* map, size_t index) : map_(map), index_(index) {
  const auto& l = map_->info().layers[index_];
  // Runs parallel to the ids, row by row; a null entry is a cell without a sprite.
  sprites_.resize(l.gids.size());
  setContentSize(Size{static_cast<float>(l.width * map_->info().tileWidth),
                      static_cast<float>(l.height * map_->info().tileHeight)});
  for (int y = 0; y < l.height; ++y)
    for (int x = 0; x < l.width; ++x) rebuild(x, y);
}

const std::string& TiledMapLayer::getLayerName() const { return map_->info().layers[index_].name; }

Size TiledMapLayer::getLayerSize() const {
  const auto& l = map_->info().layers[index_];
  return Size{static_cast<float>(l.width), static_cast<float>(l.height)};
}

uint32_t TiledMapLayer::getTileGIDAt(int x, int y) const {
  const auto& l = map_->info().layers[index_];
  if (x < 0 || y < 0 || x >= l.width || y >= l.height) return 0;
  // In a layer 10 tiles wide, (3, 2) is entry 23.
  return l.gids[static_cast<size_t>(y) * l.width + x];
}

// An id that no tileset covers is still stored and leaves the cell empty.
bool TiledMapLayer::setTileGID(uint32_t gid, int x, int y) {
  auto& l = map_->info().layers[index_];
  if (x < 0 || y < 0 || x >= l.width || y >= l.height) return false;
  l.gids[static_cast<size_t>(y) * l.width + x] = gid;
  rebuild(x, y);
  return true;
}

void TiledMapLayer::rebuild(int x, int y) {
  const auto& info = map_->info();
  const auto& l = info.layers[index_];
  const size_t i = static_cast<size_t>(y) * l.width + x;
  // The old sprite goes first, so every early return below leaves the cell empty.
  if (sprites_[i]) {
    sprites_[i]->removeFromParent();
    sprites_[i].reset();
  }
  const uint32_t gid = l.gids[i];
  const TmxTileset* ts = info.tilesetFor(gid);
  if (!ts) return;
  // With firstGid 1 and 4 columns of 32x32 tiles, gid 6 is local 5: column 1, row 1, cut at (32,
  // 32).
  const int local = static_cast<int>(gid - ts->firstGid);
  std::shared_ptr<Sprite> s;
  if (auto it = ts->tileImages.find(local); it != ts->tileImages.end()) {
    s = Sprite::create(map_->folder() + it->second);
  } else if (!ts->image.empty()) {
    // Avoids dividing by zero when the column count is not given.
    const int cols = ts->columns > 0 ? ts->columns : 1;
    if (ts->tileCount > 0 && local >= ts->tileCount) return;
    const Rect r{static_cast<float>((local % cols) * ts->tileWidth), static_cast<float>((local / cols) * ts->tileHeight),
                 static_cast<float>(ts->tileWidth), static_cast<float>(ts->tileHeight)};
    s = Sprite::create(map_->folder() + ts->image, r);
  }
  if (!s) return;
  // With the anchor at (0, 0) the position is the tile's own corner. In a layer of 3 rows, y = 0
  // lands two tile heights up.
  s->setAnchorPoint(Vec2{0, 0});
  // Row 0 is the top row of the map.
  s->setPosition(static_cast<float>(x * info.tileWidth),
                 static_cast<float>((l.height - 1 - y) * info.tileHeight));
  sprites_[i] = s;
  addChild(s);
}

std::shared_ptr<TiledMap> TiledMap::create(const std::string& file, std::string* error) {
  auto text = Files::instance().tryRead(file);
  if (!text) {
    if (error) *error = "no map file " + file;
    return nullptr;
  }
  std::string why;
  auto info = TmxMapInfo::parse(*text, &why);
  if (!info) {
    if (error) *error = file + ": " + why;
    return nullptr;
  }
  // The slash is kept because image names are appended directly: "maps/a.tmx" gives "maps/",
  // "a.tmx" gives "".
  const auto slash = file.find_last_of('/');
  return createWithInfo(std::move(*info), slash == std::string::npos ? "" : file.substr(0, slash + 1));
}

std::shared_ptr<TiledMap> TiledMap::createWithInfo(TmxMapInfo info, const std::string& folder) {
  auto m = std::make_shared<TiledMap>();
  m->info_ = std::move(info);
  m->folder_ = folder;
  m->setContentSize(Size{static_cast<float>(m->info_.width * m->info_.tileWidth),
                         static_cast<float>(m->info_.height * m->info_.tileHeight)});
  // The info and folder must be in place by now, as the layer constructor reads both to make its
  // sprites.
  for (size_t i = 0; i < m->info_.layers.size(); ++i) {
    auto l = std::make_shared<TiledMapLayer>(m.get(), i);
    l->setName(m->info_.layers[i].name);
    m->layers_.push_back(l);
    m->addChild(l, static_cast<int>(i));
  }
  return m;
}

Size TiledMap::getMapSize() const {
  return Size{static_cast<float>(info_.width), static_cast<float>(info_.height)};
}
Size TiledMap::getTileSize() const {
  return Size{static_cast<float>(info_.tileWidth), static_cast<float>(info_.tileHeight)};
}

// The first of several layers with the same name wins. The map keeps ownership of the result.
TiledMapLayer* TiledMap::getLayer(const std::string& name) const {
  for (const auto& l : layers_)
    if (l->getLayerName() == name) return l.get();
  return nullptr;
}

}  // namespace tw
