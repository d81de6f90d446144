// Stand-in of the cell grid model: made with the map size and keeping it.
#pragma once

class roomModel {
 public:
  explicit roomModel(int mapSize) : size(mapSize) {}
  int size;
};
