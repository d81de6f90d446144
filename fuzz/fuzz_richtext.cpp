// Rich-text markup: tag markup of the rich-text label (divs with font attributes, images,
// line breaks, entities).
// Properties: malformed markup falls back to exactly the plain text; text without '<' or '&'
// is its own plain text; text elements never hold a line break; every accepted value is in
// its documented range.
#include <cmath>
#include <string>

#include "fuzz_support.h"
#include "platform/richtext/markup.h"

namespace {

bool sameElements(const std::vector<tw::RichElement>& a, const std::vector<tw::RichElement>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto &x = a[i], &y = b[i];
    if (x.kind != y.kind || x.text != y.text || !(x.style == y.style) || x.src != y.src || x.scale != y.scale ||
        x.rotation != y.rotation || x.visible != y.visible)
      return false;
  }
  return true;
}


void checkStyle(const tw::RichStyle& s) {
  TW_FUZZ_CHECK(std::isfinite(s.fontSize) && s.fontSize >= 1 && s.fontSize <= 200, "fontSize in 1..200");
  TW_FUZZ_CHECK(s.outline >= 0 && s.outline <= 8, "outline width in 0..8");
  TW_FUZZ_CHECK(s.glow >= 0 && s.glow <= 8, "glow size in 0..8");
  TW_FUZZ_CHECK(std::isfinite(s.shadowOffset.x) && std::isfinite(s.shadowOffset.y), "finite shadow offset");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view markup = twfuzz::text(data, size);
  tw::RichStyle base;
  base.fontSize = 20;
  const tw::MarkupResult r = tw::parseRichMarkup(markup, base);
  const auto plain = tw::plainTextElements(markup, base);
  if (!r.ok) {
    TW_FUZZ_CHECK(!r.error.empty(), "malformed markup says why");
    TW_FUZZ_CHECK(sameElements(r.elements, plain), "malformed markup shows as plain text");
  } else if (markup.find('<') == std::string_view::npos && markup.find('&') == std::string_view::npos) {
    TW_FUZZ_CHECK(sameElements(r.elements, plain), "text without tags or entities is plain text");
  }
  for (const auto& e : r.elements) {
    checkStyle(e.style);
    switch (e.kind) {
      case tw::RichElement::Kind::Text:
        TW_FUZZ_CHECK(e.text.find('\n') == std::string::npos, "no line break inside a text element");
        break;
      case tw::RichElement::Kind::Image:
        TW_FUZZ_CHECK(std::isfinite(e.scale) && e.scale > 0 && e.scale <= 100, "image scale in (0, 100]");
        TW_FUZZ_CHECK(std::isfinite(e.rotation), "finite image rotation");
        break;
      case tw::RichElement::Kind::LineBreak:
        break;
    }
  }
  return 0;
}
