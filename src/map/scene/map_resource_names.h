// Checked resource names of the map scene. Picture and skeleton paths built from table values
// (tile images, skeleton names) and from the task id are only used when they are plain: a
// relative path of letters, digits, '_', '-' and '.', parts joined by single '/', no part "."
// or "..". A refused name is reported once and stands for an image that draws the labelled
// placeholder (or, for a skeleton, no skeleton).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mapres {

/// Never shipped: the texture cache draws it as its labelled placeholder.
inline constexpr const char* kRefusedImage = "map/refused_name.png";

/// A relative path of plain characters without empty, "." or ".." parts.
bool isPlainName(std::string_view name);
/// One or more decimal digits and nothing else.
bool isDigits(std::string_view text);

/// `name` when it is plain, otherwise kRefusedImage (the refusal reported once per name).
std::string checkedImage(std::string_view name);
/// "anim/" + name (the data file is that + ".json", the atlas + ".atlas") when the name is
/// plain and not empty; nothing otherwise (a refusal reported once per name).
std::optional<std::string> skeletonBase(std::string_view spineName);
/// The background picture of a task: "map/battlebg/map_" + task + ".png", task "10100" showing
/// 10105; a task id that is not all digits gives kRefusedImage.
std::string backgroundPicture(std::string_view taskId);

}  // namespace mapres
