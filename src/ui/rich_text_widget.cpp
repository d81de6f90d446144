/*
 * Cuts the markup from left to right into pieces, each running from an opening bracket to the
 * nearest closing tag, and turns them into rich text elements. The letter after the bracket
 * selects textRun or imageRun; the result goes into both the element list for the base class and
 * tableItem. Tags do not nest, and text between pieces is dropped.
 */
#include "ui/rich_text_widget.h"

#include <cctype>
#include <vector>

namespace {

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

/// The value after `key` in the opening tag, up to the next blank or the tag's end; false when absent.
bool setting(std::string_view tag, std::string_view key, std::string_view* out) {
  const size_t at = tag.find(key);
  if (at == std::string_view::npos) return false;
  size_t end = at + key.size();
  while (end < tag.size() && !isBlank(tag[end]) && tag[end] != '>') ++end;
  *out = tag.substr(at + key.size(), end - at - key.size());
  return true;
}

// Converts one colour component, reading left to right and stopping at the first decisive
// character. "12a" gives 0 because of the letter, while "300x" gives 255, since the limit is
// passed before the letter is read.
uint8_t channel(std::string_view run) {
  int v = 0;
  for (char c : run) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    v = v * 10 + (c - '0');
    if (v > 255) return 255;
  }
  return static_cast<uint8_t>(v);
}

tw::ui::RichElement textRun(std::string_view piece) {
  const size_t open = piece.find('>');
  const size_t close = piece.rfind('<');
  const std::string_view tag = piece.substr(0, open);
  std::string text;
  // The comparison covers a piece with a single bracket pair, where the last opening bracket
  // precedes the first closing one; its text stays empty.
  if (close != std::string_view::npos && close > open) text = std::string(piece.substr(open + 1, close - open - 1));
  std::string font = RichTextWidget::kDefaultFont;
  std::string_view v;
  if (setting(tag, "font=", &v) && !v.empty()) font = std::string(v);
  float size = 20;
  if (setting(tag, "size=", &v)) {
    int n = 0;
    size_t i = 0;
    // The bound on n stops the loop before the number can overflow: "12345" yields 1234. Trailing
    // letters are ignored, so "24px" yields 24, and a value without leading digits keeps the
    // default of 20.
    for (; i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])) && n < 1000; ++i) n = n * 10 + (v[i] - '0');
    if (i > 0 && n > 0) size = static_cast<float>(n);
  }
  tw::Color3B color{255, 255, 0};
  if (setting(tag, "color=", &v)) {
    // Any character other than a letter or digit separates the components, and missing ones count
    // as 0. A blank already ended the value in setting, so "color=255, 128, 0" yields only the 255
    // and gives pure red.
    std::vector<std::string_view> runs;
    size_t i = 0;
    while (i < v.size() && runs.size() < 3) {
      while (i < v.size() && !isAlnum(v[i])) ++i;
      const size_t s = i;
      while (i < v.size() && isAlnum(v[i])) ++i;
      if (i > s) runs.push_back(v.substr(s, i - s));
    }
    color = tw::Color3B{runs.size() > 0 ? channel(runs[0]) : uint8_t{0}, runs.size() > 1 ? channel(runs[1]) : uint8_t{0},
                        runs.size() > 2 ? channel(runs[2]) : uint8_t{0}};
  }
  return tw::ui::RichElement::makeText(std::move(text), color, 255, std::move(font), size);
}

tw::ui::RichElement imageRun(std::string_view piece) {
  const size_t open = piece.find('>');
  size_t i = open + 1;
  while (i < piece.size() && isBlank(piece[i])) ++i;
  const size_t s = i;
  while (i < piece.size() && !isBlank(piece[i]) && piece[i] != '<') ++i;
  return tw::ui::RichElement::makeImage(std::string(piece.substr(s, i - s)), tw::Color3B{255, 255, 255}, 255);
}

}  // namespace

std::shared_ptr<RichTextWidget> RichTextWidget::create() { return std::make_shared<RichTextWidget>(); }

void RichTextWidget::setRichText(std::string_view markup) {
  tableItem.clear();
  std::vector<tw::ui::RichElement> elements;
  int number = 0;
  size_t pos = 0;
  while (pos < markup.size()) {
    const size_t begin = markup.find('<', pos);
    if (begin == std::string_view::npos) break;
    // The shortest piece from `begin` that ends in "/", a letter and ">".
    size_t end = std::string_view::npos;
    // A slash inside an image path does not end the piece: in "ui/a.png" the letter after the
    // slash is followed by a dot, so the search moves on.
    for (size_t slash = markup.find('/', begin + 1); slash != std::string_view::npos;
         slash = markup.find('/', slash + 1)) {
      if (slash + 2 < markup.size() && isAlpha(markup[slash + 1]) && markup[slash + 2] == '>') {
        end = slash + 3;
        break;
      }
    }
    // Without a closing tag the rest of the markup is dropped, but the pieces found so far are
    // still shown.
    if (end == std::string_view::npos) break;
    const std::string_view piece = markup.substr(begin, end - begin);
    pos = end;
    ++number;
    const char kind = piece.size() > 1 ? piece[1] : '\0';
    if (kind == 't') {
      tw::ui::RichElement e = textRun(piece);
      elements.push_back(e);
      tableItem[number] = std::move(e);
    } else if (kind == 'p') {
      tw::ui::RichElement e = imageRun(piece);
      const size_t at = static_cast<size_t>(number - 1);
      elements.insert(at < elements.size() ? elements.begin() + static_cast<std::ptrdiff_t>(at) : elements.end(), e);
      tableItem[number] = std::move(e);
    }
  }
  setElements(std::move(elements));
}
