/*
 * Turns tag markup into a flat list of text, image and line-break elements, each carrying its
 * complete style. parseRichMarkup() scans for tags, hands the text between them to pushText(), and
 * keeps a stack of styles whose top applies to whatever comes next. An opening div pushes a
 * changed copy of the top and a closing div pops it, so the elements need no link to their
 * parents. The helpers report malformed input by throwing Fail, which parseRichMarkup() catches to
 * return the whole input as plain text instead.
 */
#include "platform/richtext/markup.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/base/utf8.h"

namespace tw {
namespace {

// Counts open divs: the style stack also holds the base style, so the 33rd nested div is the first
// refused.
constexpr int kMaxDepth = 32;

// Carries the reason from any depth of the parser to the catch in parseRichMarkup(), where it
// becomes MarkupResult::error.
struct Fail {
  std::string why;
};

// These tests compare ASCII values only, so the bytes of multi-byte UTF-8 characters never count
// as space or letter, whatever the locale.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The whole string must be one number apart from surrounding space: " +1.5 " gives 1.5, while
// "24px" and "" give nothing.
std::optional<float> toFloat(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  if (s.empty()) return std::nullopt;
  // std::from_chars does not accept a leading plus sign.
  if (s.front() == '+') s.remove_prefix(1);
  float v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // std::from_chars also reads "inf" and "nan", which the range checks of the callers should not
  // have to deal with.
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Color4B> toColor(std::string_view s) {
  if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return std::nullopt;
  uint8_t v[4] = {0, 0, 0, 255};
  // Each step reads the two digits after position i: "#FF8000" fills 255, 128, 0 at i = 0, 2, 4
  // and leaves the preset alpha of 255. Nine characters allow a fourth step for the alpha.
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    int hi = hexDigit(s[i + 1]), lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
    if (hi < 0 || lo < 0) return std::nullopt;
    v[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return Color4B{v[0], v[1], v[2], v[3]};
}

// An empty result means "not a boolean", which lets shadow, outline and glow go on to read the
// value as a colour.
std::optional<bool> toBool(std::string_view s) {
  if (s == "true" || s == "1") return true;
  if (s == "false" || s == "0") return false;
  return std::nullopt;
}

// The pieces are views into `s`, which must outlive them. Empty pieces are kept, so "a,,b" gives
// three and an empty string gives one; callers rely on the count to reject bad values.
std::vector<std::string_view> splitComma(std::string_view s) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == ',') {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  for (auto& p : out) {
    while (!p.empty() && isSpace(p.front())) p.remove_prefix(1);
    while (!p.empty() && isSpace(p.back())) p.remove_suffix(1);
  }
  return out;
}

// Decodes the entities of `in`; an unknown one stays as written.
std::string decodeEntities(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '&') {
      out += in[i];
      continue;
    }
    size_t semi = in.find(';', i);
    // A semicolon further away is taken as unrelated to this ampersand. The longest valid plain
    // reference, "&#x10FFFF;", has a distance of 9 and still fits.
    if (semi == std::string_view::npos || semi - i > 10) {
      out += '&';
      continue;
    }
    std::string_view name = in.substr(i + 1, semi - i - 1);
    std::string rep;
    if (name == "lt") rep = "<";
    else if (name == "gt") rep = ">";
    else if (name == "amp") rep = "&";
    else if (name == "quot") rep = "\"";
    else if (name == "apos") rep = "'";
    else if (name.size() > 1 && name[0] == '#') {
      uint32_t cp = 0;
      bool hex = name[1] == 'x' || name[1] == 'X';
      std::string_view digits = name.substr(hex ? 2 : 1);
      auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
      // Zero, surrogates and values above 0x10FFFF leave `rep` empty, so the reference stays as
      // written; "&#65;" becomes "A".
      if (!digits.empty() && ec == std::errc() && p == digits.data() + digits.size() && cp > 0 &&
          cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF))
        utf8::append(rep, static_cast<char32_t>(cp));
    }
    if (rep.empty()) {
      // Only the ampersand is emitted here; the characters after it are then copied by the normal
      // path.
      out += '&';
      continue;
    }
    out += rep;
    // Continues after the semicolon without looking at the replacement again, so "&amp;lt;" ends
    // as the text "&lt;".
    i = semi;
  }
  return out;
}

struct Attr {
  std::string name, value;
};

// One parsed tag. Its name and attributes are not checked here; parseRichMarkup() decides what is
// known and allowed.
struct Tag {
  std::string name;
  bool closing = false, selfClosing = false;
  std::vector<Attr> attrs;
};

// Parses the tag starting at s[pos] == '<'; pos ends after '>'.
Tag parseTag(std::string_view s, size_t& pos) {
  Tag t;
  size_t i = pos + 1;
  if (i < s.size() && s[i] == '/') {
    t.closing = true;
    ++i;
  }
  size_t n0 = i;
  while (i < s.size() && (isAlpha(s[i]) || (i > n0 && s[i] >= '0' && s[i] <= '9'))) ++i;
  t.name = std::string(s.substr(n0, i - n0));
  if (t.name.empty()) throw Fail{"tag without a name"};
  for (;;) {
    while (i < s.size() && isSpace(s[i])) ++i;
    if (i >= s.size()) throw Fail{"unterminated tag <" + t.name};
    if (s[i] == '>') {
      ++i;
      break;
    }
    if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '>') {
      t.selfClosing = true;
      i += 2;
      break;
    }
    // White space before the '>' of a closing tag is accepted, anything else is not.
    if (t.closing) throw Fail{"attributes on a closing tag"};
    size_t a0 = i;
    while (i < s.size() && (isAlpha(s[i]) || s[i] == '_' || s[i] == '-' || (i > a0 && s[i] >= '0' && s[i] <= '9'))) ++i;
    if (i == a0) throw Fail{"bad character in tag <" + t.name};
    Attr a{std::string(s.substr(a0, i - a0)), {}};
    while (i < s.size() && isSpace(s[i])) ++i;
    if (i >= s.size() || s[i] != '=') throw Fail{"attribute " + a.name + " without a value"};
    ++i;
    while (i < s.size() && isSpace(s[i])) ++i;
    if (i >= s.size()) throw Fail{"unterminated tag <" + t.name};
    if (s[i] == '"' || s[i] == '\'') {
      char q = s[i++];
      // Only the same quote character ends the value, so it may contain '>', "/>" or the other
      // kind of quote.
      size_t end = s.find(q, i);
      if (end == std::string_view::npos) throw Fail{"unterminated value of " + a.name};
      // Entities are decoded after the end was found, so &quot; inside a value does not close it.
      a.value = decodeEntities(s.substr(i, end - i));
      i = end + 1;
    } else {
      size_t v0 = i;
      // A slash ends a bare value only when '>' follows: src=ui/a.png/> gives "ui/a.png" and a
      // self-closing tag.
      while (i < s.size() && !isSpace(s[i]) && s[i] != '>' &&
             !(s[i] == '/' && i + 1 < s.size() && s[i + 1] == '>'))
        ++i;
      a.value = decodeEntities(s.substr(v0, i - v0));
    }
    t.attrs.push_back(std::move(a));
  }
  // Written only on success; a Fail leaves the caller's position at the '<'.
  pos = i;
  return t;
}

Color4B needColor(const std::string& v, const std::string& what) {
  auto c = toColor(v);
  if (!c) throw Fail{"bad colour for " + what + ": " + v};
  return *c;
}

// Changes one property of a style that already holds the inherited values, so whatever no
// attribute names stays as in the enclosing div. Attributes are applied in written order, and a
// repeated one overrides the earlier.
void applyDivAttr(RichStyle& st, const Attr& a) {
  const std::string& v = a.value;
  if (a.name == "fontName") {
    st.fontName = v;
  } else if (a.name == "fontSize") {
    auto f = toFloat(v);
    // The same range to which GlyphCache::face() clamps, so an accepted size is not altered there
    // beyond rounding.
    if (!f || *f < 1 || *f > 200) throw Fail{"bad fontSize: " + v};
    st.fontSize = *f;
  } else if (a.name == "fontColor") {
    st.color = needColor(v, a.name);
  } else if (a.name == "shadow") {
    if (auto b = toBool(v)) {
      st.shadow = *b;
      if (*b) st.shadowColor = {0, 0, 0, 255};
      return;
    }
    auto parts = splitComma(v);
    // An offset needs both coordinates, hence one part or three but not two.
    if (parts.size() != 1 && parts.size() != 3) throw Fail{"bad shadow: " + v};
    st.shadow = true;
    st.shadowColor = needColor(std::string(parts[0]), a.name);
    st.shadowOffset = {2, -2};
    if (parts.size() == 3) {
      auto dx = toFloat(parts[1]), dy = toFloat(parts[2]);
      if (!dx || !dy || std::fabs(*dx) > 50 || std::fabs(*dy) > 50) throw Fail{"bad shadow offset: " + v};
      st.shadowOffset = {*dx, *dy};
    }
  } else if (a.name == "outline" || a.name == "glow") {
    // Outline and glow share one syntax; the references choose which pair of fields is written.
    const bool glow = a.name == "glow";
    int& width = glow ? st.glow : st.outline;
    Color4B& color = glow ? st.glowColor : st.outlineColor;
    // Only a false value is special. A true one falls through to the colour check and is refused,
    // since it names no colour.
    if (auto b = toBool(v); b && !*b) {
      width = 0;
      return;
    }
    auto parts = splitComma(v);
    if (parts.size() != 1 && parts.size() != 2) throw Fail{"bad " + a.name + ": " + v};
    color = needColor(std::string(parts[0]), a.name);
    width = glow ? 3 : 1;
    if (parts.size() == 2) {
      auto w = toFloat(parts[1]);
      if (!w || *w < 1 || *w > 8) throw Fail{"bad " + a.name + " width: " + v};
      // Widths are whole points: "#000000,2.6" gives 3.
      width = static_cast<int>(std::lround(*w));
    }
  } else {
    throw Fail{"unknown attribute of div: " + a.name};
  }
}

RichElement imageElement(const Tag& t, const RichStyle& st) {
  RichElement e;
  e.kind = RichElement::Kind::Image;
  e.style = st;
  for (const Attr& a : t.attrs) {
    if (a.name == "src") {
      e.src = a.value;
    } else if (a.name == "scale") {
      auto f = toFloat(a.value);
      if (!f || *f <= 0 || *f > 100) throw Fail{"bad img scale: " + a.value};
      e.scale = *f;
    } else if (a.name == "rotation") {
      auto f = toFloat(a.value);
      if (!f) throw Fail{"bad img rotation: " + a.value};
      // Keeps the sign and drops whole turns: 725 becomes 5 and -450 becomes -90.
      e.rotation = std::fmod(*f, 360.f);
    } else if (a.name == "visible") {
      auto b = toBool(a.value);
      if (!b) throw Fail{"bad img visible: " + a.value};
      e.visible = *b;
    } else {
      throw Fail{"unknown attribute of img: " + a.name};
    }
  }
  // Checked after the loop because attributes may come in any order.
  if (e.src.empty()) throw Fail{"img without src"};
  return e;
}

// Appends `raw` as text pieces with a line break between them. Entities are decoded before the
// split, so "&#10;" breaks a line just as a typed newline does.
void pushText(std::vector<RichElement>& out, std::string_view raw, const RichStyle& st, bool decode) {
  std::string text = decode ? decodeEntities(raw) : std::string(raw);
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // The end of the text acts like a final newline and flushes the last piece, but adds no break
    // element.
    if (i == text.size() || text[i] == '\n') {
      if (i > start) {
        std::string piece = text.substr(start, i - start);
        // Drops the carriage return of a "\r\n" pair.
        if (!piece.empty() && piece.back() == '\r') piece.pop_back();
        if (!piece.empty()) {
          // Neighbouring runs of equal style become one element: "a<div>b</div>" gives a single
          // "ab".
          if (!out.empty() && out.back().kind == RichElement::Kind::Text && out.back().style == st)
            out.back().text += piece;
          else
            out.push_back(RichElement{RichElement::Kind::Text, std::move(piece), st, {}, 1, 0, true});
        }
      }
      // One break per newline, so "a\n\nb" keeps its empty line as two breaks in a row.
      if (i < text.size()) out.push_back(RichElement{RichElement::Kind::LineBreak, {}, st, {}, 1, 0, true});
      start = i + 1;
    }
  }
}

}  // namespace

std::vector<RichElement> plainTextElements(std::string_view text, const RichStyle& base) {
  std::vector<RichElement> out;
  pushText(out, text, base, false);
  return out;
}

MarkupResult parseRichMarkup(std::string_view s, const RichStyle& base) {
  MarkupResult r;
  try {
    // The base style stays at the bottom and is never popped, so stack.back() is valid throughout.
    std::vector<RichStyle> stack{base};
    size_t i = 0, textStart = 0;
    while (i < s.size()) {
      // Without a letter or slash next, '<' remains part of the text run, as in "a < b" or "<3".
      if (s[i] != '<' || i + 1 >= s.size() || !(isAlpha(s[i + 1]) || s[i + 1] == '/')) {
        ++i;
        continue;
      }
      // The text before the tag is flushed first, while the top of the stack is still the style it
      // was written under.
      pushText(r.elements, s.substr(textStart, i - textStart), stack.back(), true);
      Tag t = parseTag(s, i);
      textStart = i;
      if (t.name == "div") {
        if (t.closing) {
          if (stack.size() <= 1) throw Fail{"</div> without <div>"};
          stack.pop_back();
        } else {
          if (static_cast<int>(stack.size()) > kMaxDepth) throw Fail{"divs nested too deep"};
          // Inheritance is this copy of the enclosing style.
          RichStyle st = stack.back();
          for (const Attr& a : t.attrs) applyDivAttr(st, a);
          // A self-closing div encloses nothing, yet its attributes were applied above and so have
          // been checked.
          if (!t.selfClosing) stack.push_back(st);
        }
      } else if (t.name == "img") {
        if (t.closing) throw Fail{"</img>"};
        r.elements.push_back(imageElement(t, stack.back()));
      } else if (t.name == "br") {
        if (t.closing || !t.attrs.empty()) throw Fail{"bad <br>"};
        r.elements.push_back(RichElement{RichElement::Kind::LineBreak, {}, stack.back(), {}, 1, 0, true});
      } else {
        throw Fail{"unknown tag <" + t.name + ">"};
      }
    }
    pushText(r.elements, s.substr(textStart), stack.back(), true);
    if (stack.size() != 1) throw Fail{"unclosed <div>"};
  } catch (const Fail& f) {
    r.ok = false;
    r.error = f.why;
    // Replaces the elements gathered before the failure, so the result is never a mix of parsed
    // and raw text.
    r.elements = plainTextElements(s, base);
  }
  return r;
}

}  // namespace tw
