/*
 * Turns the text of a Tiled map into a TmxMapInfo and answers lookups on the result. parse checks
 * the root element and the map's sizes, then walks the root's children in file order, handing tile
 * sets and tile layers to their readers and passing over other elements. The first failure ends
 * the parse: its message is stored, and false travels up until parse returns nullopt. Tile sets
 * are sorted at the end because tilesetFor relies on their order.
 */
#include "platform/tilemap/tmx_map.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>

namespace tw {
namespace {

// Tiled keeps flip flags in the top three bits of a cell's id.
constexpr uint32_t kFlipBits = 0xE0000000u;

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// Accepts a whole number within lo..hi, both included. An absent optional attribute succeeds and
// leaves *out as it was, so the struct's default stands; one that is present but malformed or out
// of range fails even when optional.
bool intAttr(const tinyxml2::XMLElement* e, const char* name, int lo, int hi, int* out, std::string* error,
             bool required = true) {
  int v = 0;
  const auto rc = e->QueryIntAttribute(name, &v);
  if (rc == tinyxml2::XML_NO_ATTRIBUTE && !required) return true;
  if (rc != tinyxml2::XML_SUCCESS) return fail(error, std::string("<") + e->Name() + "> needs a whole number " + name);
  if (v < lo || v > hi) return fail(error, std::string("<") + e->Name() + "> " + name + " out of range");
  *out = v;
  return true;
}

std::string textAttr(const tinyxml2::XMLElement* e, const char* name) {
  const char* v = e->Attribute(name);
  return v ? v : "";
}

// Fills the cells in order from ids split by any run of commas and white space, so "1,,2" gives
// two ids, not three. gids must already be sized to the layer, as that size is the count to match.
// Null text reads as an empty list and fails as too short.
bool readCsv(const char* text, TmxLayer& layer, std::string* error) {
  const std::string_view s = text ? text : "";
  const size_t want = layer.gids.size();
  size_t n = 0, i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ',' || s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    uint32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
    if (ec != std::errc() || end == s.data() + i) return fail(error, "layer data is not a list of tile ids");
    if (n >= want) return fail(error, "layer data has more ids than cells");
    // Dropping the flip flags leaves the plain id: 0x80000005 is stored as 5, and the flip itself
    // is lost.
    layer.gids[n++] = v & ~kFlipBits;
    i = static_cast<size_t>(end - s.data());
    if (i < s.size() && s[i] != ',' && s[i] != ' ' && s[i] != '\n' && s[i] != '\r' && s[i] != '\t')
      return fail(error, "layer data is not a list of tile ids");
  }
  if (n != want) return fail(error, "layer data has fewer ids than cells");
  return true;
}

bool readTileset(const tinyxml2::XMLElement* e, TmxTileset& t, std::string* error) {
  if (e->Attribute("source")) return fail(error, "external tile sets are not read");
  int first = 0;
  if (!intAttr(e, "firstgid", 1, 1 << 28, &first, error)) return false;
  t.firstGid = static_cast<uint32_t>(first);
  t.name = textAttr(e, "name");
  if (!intAttr(e, "tilewidth", 1, 4096, &t.tileWidth, error) || !intAttr(e, "tileheight", 1, 4096, &t.tileHeight, error) ||
      !intAttr(e, "columns", 0, 1 << 16, &t.columns, error, false) ||
      !intAttr(e, "tilecount", 0, 1 << 20, &t.tileCount, error, false))
    return false;
  if (const auto* img = e->FirstChildElement("image")) {
    t.image = textAttr(img, "source");
    if (t.image.empty()) return fail(error, "<image> needs a source");
    if (!intAttr(img, "width", 1, 1 << 16, &t.imageWidth, error, false) ||
        !intAttr(img, "height", 1, 1 << 16, &t.imageHeight, error, false))
      return false;
    // With no column count given, it comes from the sheet: a 256 pixel wide image with 32 pixel
    // tiles gives 8. An image narrower than one tile still counts as one column.
    if (t.columns == 0 && t.imageWidth > 0) t.columns = std::max(1, t.imageWidth / t.tileWidth);
  }
  for (const auto* tile = e->FirstChildElement("tile"); tile; tile = tile->NextSiblingElement("tile")) {
    int id = 0;
    if (!intAttr(tile, "id", 0, 1 << 20, &id, error)) return false;
    if (const auto* img = tile->FirstChildElement("image")) {
      const std::string src = textAttr(img, "source");
      if (src.empty()) return fail(error, "<image> needs a source");
      t.tileImages[id] = src;
    }
  }
  if (t.image.empty() && t.tileImages.empty()) return fail(error, "a tile set needs an image");
  return true;
}

bool readLayer(const tinyxml2::XMLElement* e, TmxLayer& l, long long* cells, std::string* error) {
  l.name = textAttr(e, "name");
  if (!intAttr(e, "width", 1, 1 << 16, &l.width, error) || !intAttr(e, "height", 1, 1 << 16, &l.height, error))
    return false;
  *cells += static_cast<long long>(l.width) * l.height;
  // The running total covers all layers so far. It is kept in 64 bits, as 65536 * 65536 would
  // overflow an int, and tested before gids is allocated, so a huge declared size costs no memory.
  if (*cells > TmxMapInfo::kMaxCells) return fail(error, "map too large");
  l.gids.assign(static_cast<size_t>(l.width) * l.height, 0);
  const auto* data = e->FirstChildElement("data");
  if (!data) return fail(error, "<layer> needs <data>");
  if (data->Attribute("compression")) return fail(error, "compressed layer data is not read");
  const std::string enc = textAttr(data, "encoding");
  if (enc == "csv") return readCsv(data->GetText(), l, error);
  if (!enc.empty()) return fail(error, "layer encoding \"" + enc + "\" is not read");
  size_t n = 0;
  for (const auto* t = data->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
    if (n >= l.gids.size()) return fail(error, "layer data has more ids than cells");
    unsigned gid = 0;
    const auto rc = t->QueryUnsignedAttribute("gid", &gid);
    // A tile element without a gid is an empty cell, since gid keeps its 0; only a malformed value
    // is refused.
    if (rc != tinyxml2::XML_SUCCESS && rc != tinyxml2::XML_NO_ATTRIBUTE) return fail(error, "bad tile id");
    l.gids[n++] = gid & ~kFlipBits;
  }
  return true;  // missing trailing tiles stay empty, as Tiled writes them
}

}  // namespace

std::optional<TmxMapInfo> TmxMapInfo::parse(std::string_view text, std::string* error) {
  tinyxml2::XMLDocument doc;
  if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    fail(error, std::string("not XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : ""));
    return std::nullopt;
  }
  const auto* root = doc.RootElement();
  if (!root || std::string_view(root->Name()) != "map") {
    fail(error, "no <map> element");
    return std::nullopt;
  }
  TmxMapInfo m;
  if (const char* o = root->Attribute("orientation")) m.orientation = o;
  if (m.orientation != "orthogonal" && m.orientation != "isometric") {
    fail(error, "orientation \"" + m.orientation + "\" is not read");
    return std::nullopt;
  }
  if (!intAttr(root, "width", 1, 1 << 16, &m.width, error) || !intAttr(root, "height", 1, 1 << 16, &m.height, error) ||
      !intAttr(root, "tilewidth", 1, 4096, &m.tileWidth, error) ||
      !intAttr(root, "tileheight", 1, 4096, &m.tileHeight, error))
    return std::nullopt;
  if (static_cast<long long>(m.width) * m.height > kMaxCells) {
    fail(error, "map too large");
    return std::nullopt;
  }
  long long cells = 0;
  for (const auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const std::string_view name = e->Name();
    if (name == "tileset") {
      TmxTileset t;
      if (!readTileset(e, t, error)) return std::nullopt;
      m.tilesets.push_back(std::move(t));
    } else if (name == "layer") {
      TmxLayer l;
      if (!readLayer(e, l, &cells, error)) return std::nullopt;
      m.layers.push_back(std::move(l));
    }
  }
  // tilesetFor takes the last match, which needs ascending first ids. The stable sort keeps file
  // order between equal first ids, so the later set in the file wins.
  std::stable_sort(m.tilesets.begin(), m.tilesets.end(),
                   [](const TmxTileset& a, const TmxTileset& b) { return a.firstGid < b.firstGid; });
  return m;
}

// The first layer wins when names repeat. The pointer leads into the layers vector and may go
// stale when layers are added or removed.
const TmxLayer* TmxMapInfo::layer(const std::string& name) const {
  for (const auto& l : layers)
    if (l.name == name) return &l;
  return nullptr;
}
TmxLayer* TmxMapInfo::layer(const std::string& name) {
  for (auto& l : layers)
    if (l.name == name) return &l;
  return nullptr;
}

// With sets starting at 1 and 65, id 64 gets the first and 65 the second. An id below every first
// id gives nullptr. tileCount plays no part, so the last set takes every id from its first one up.
const TmxTileset* TmxMapInfo::tilesetFor(uint32_t gid) const {
  const TmxTileset* found = nullptr;
  if (gid == 0) return nullptr;
  for (const auto& t : tilesets)
    if (t.firstGid <= gid) found = &t;
  return found;
}

}  // namespace tw
