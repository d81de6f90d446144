/*
 * Turns pairs of GLSL stage sources into linked GL programs and keeps them in a map under a name.
 * The tints, the copy, colour and alpha-test programs and the file-based ones all end in
 * fromSource(), which answers from the map first and compiles and links only on a miss. The
 * built-in ones share one vertex stage and one fragment head, so their bodies supply little more
 * than main(). A failure leaves its message in lastError_ and adds nothing to the map.
 */
#include "platform/render/shader.h"

#include <cstdio>
#include <vector>

#include "platform/render/gl.h"
#include "platform/render/resources.h"

namespace tw {
namespace {

const char* kVertex = R"(attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
  gl_Position = u_mvp * a_position;
  v_color = a_color;
  v_texCoord = a_texCoord;
}
)";

// Has to precede every body: GLSL ES fragment stages have no default float precision, and the
// varyings must match the types kVertex declares or linking fails.
const char* kHead = R"(precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
)";

std::string fragment(const char* body) { return std::string(kHead) + body; }

const char* kNormal = "void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * v_color; }\n";
const char* kCopy = "void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }\n";
const char* kColour = "void main() { gl_FragColor = v_color; }\n";
// The weights add up to 1, so white stays white; pure red (1, 0, 0) becomes grey 0.299. Alpha is
// kept.
const char* kGrey = R"(void main() {
  vec4 c = texture2D(u_texture, v_texCoord) * v_color;
  float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  gl_FragColor = vec4(g, g, g, c.a);
}
)";
// Clamped per channel: 0.5 becomes 0.75, while 0.8 would give 1.2 and stops at 1.
const char* kBright = R"(void main() {
  vec4 c = texture2D(u_texture, v_texCoord) * v_color;
  gl_FragColor = vec4(min(c.rgb * 1.5, vec3(1.0)), c.a);
}
)";
const char* kBlack = R"(void main() {
  vec4 c = texture2D(u_texture, v_texCoord) * v_color;
  gl_FragColor = vec4(0.0, 0.0, 0.0, c.a);
}
)";
// The uniform is 0 after linking, and with <= that drops only fully transparent fragments.
const char* kAlphaTest = R"(uniform float u_alphaThreshold;
void main() {
  vec4 c = texture2D(u_texture, v_texCoord) * v_color;
  if (c.a <= u_alphaThreshold) discard;
  gl_FragColor = c;
}
)";

unsigned compile(GLenum kind, const std::string& src, std::string& err) {
  GLuint s = glCreateShader(kind);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed byte, so log.data() reads as an empty string when the driver has no log.
    std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
    glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
    err = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string name, unsigned id) : name_(std::move(name)), id_(id) {
  static uint64_t next = 0;
  serial_ = ++next;
  // A uniform the linked program does not use gives -1, a location glUniform calls ignore.
  mvp_ = glGetUniformLocation(id_, "u_mvp");
  texture_ = glGetUniformLocation(id_, "u_texture");
  threshold_ = glGetUniformLocation(id_, "u_alphaThreshold");
}

ShaderProgram::~ShaderProgram() {
  if (id_) glDeleteProgram(id_);
}

ShaderCache& ShaderCache::getInstance() {
  static ShaderCache cache;
  return cache;
}

const char* ShaderCache::defaultVertexSource() { return kVertex; }

// The colour is written in as literals, so each overlay needs a program of its own. Its alpha is
// the mix weight: 0 keeps the texel, 0.25 moves it a quarter of the way to the overlay.
std::string ShaderCache::overlayFragmentSource(const Color4F& c) {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "void main() {\n"
                "  vec4 c = texture2D(u_texture, v_texCoord) * v_color;\n"
                "  gl_FragColor = vec4(mix(c.rgb, vec3(%.6f, %.6f, %.6f), %.6f), c.a);\n"
                "}\n",
                static_cast<double>(c.r), static_cast<double>(c.g), static_cast<double>(c.b),
                static_cast<double>(c.a));
  return fragment(buf);
}

// The name alone is the key: on a hit the sources are not compared, so different sources need
// different names. A failed build is not remembered and is tried again on the next call.
ShaderProgramPtr ShaderCache::fromSource(const std::string& name, const std::string& vertexSource,
                                         const std::string& fragmentSource) {
  if (auto it = programs_.find(name); it != programs_.end()) return it->second;
  std::string err;
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, err);
  GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSource, err) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    lastError_ = "shader '" + name + "': " + err;
    std::fprintf(stderr, "%s\n", lastError_.c_str());
    return nullptr;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  // Attribute bindings take effect at link time, so they have to come before glLinkProgram().
  glBindAttribLocation(prog, kAttribPosition, "a_position");
  glBindAttribLocation(prog, kAttribColor, "a_color");
  glBindAttribLocation(prog, kAttribTexCoord, "a_texCoord");
  glLinkProgram(prog);
  // Attached shaders are only marked here; GL frees them when the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetProgramInfoLog(prog, sizeof log, nullptr, log);
    glDeleteProgram(prog);
    lastError_ = "shader '" + name + "': link: " + log;
    std::fprintf(stderr, "%s\n", lastError_.c_str());
    return nullptr;
  }
  auto p = std::make_shared<ShaderProgram>(name, prog);
  programs_[name] = p;
  return p;
}

ShaderProgramPtr ShaderCache::fromFiles(const std::string& vertexFile, const std::string& fragmentFile) {
  std::string name = vertexFile + "|" + fragmentFile;
  if (auto it = programs_.find(name); it != programs_.end()) return it->second;
  std::string vs, fs;
  if (!readResourceText(vertexFile, vs) || !readResourceText(fragmentFile, fs)) {
    lastError_ = "shader '" + name + "': cannot read " + (vs.empty() ? vertexFile : fragmentFile);
    std::fprintf(stderr, "%s\n", lastError_.c_str());
    return nullptr;
  }
  return fromSource(name, vs, fs);
}

ShaderProgramPtr ShaderCache::get(const std::string& name) const {
  auto it = programs_.find(name);
  return it == programs_.end() ? nullptr : it->second;
}

ShaderProgramPtr ShaderCache::tint(Tint tint, const Color4B& overlay) {
  switch (tint) {
    case Tint::Normal: return fromSource("tw.normal", kVertex, fragment(kNormal));
    case Tint::Grey: return fromSource("tw.grey", kVertex, fragment(kGrey));
    case Tint::Bright: return fromSource("tw.bright", kVertex, fragment(kBright));
    case Tint::Black: return fromSource("tw.black", kVertex, fragment(kBlack));
    case Tint::Overlay: {
      char name[64];
      // All four bytes go into the name, e.g. tw.overlay.255.0.0.128, so each distinct colour has
      // its own cache entry, which stays until clear().
      std::snprintf(name, sizeof name, "tw.overlay.%u.%u.%u.%u", overlay.r, overlay.g, overlay.b, overlay.a);
      Color4F c{overlay.r / 255.f, overlay.g / 255.f, overlay.b / 255.f, overlay.a / 255.f};
      return fromSource(name, kVertex, overlayFragmentSource(c));
    }
  }
  return nullptr;
}

ShaderProgramPtr ShaderCache::texelCopy() { return fromSource("tw.copy", kVertex, fragment(kCopy)); }

ShaderProgramPtr ShaderCache::vertexColour() {
  return fromSource("tw.colour", kVertex, fragment(kColour));
}

ShaderProgramPtr ShaderCache::alphaTest() { return fromSource("tw.alphatest", kVertex, fragment(kAlphaTest)); }

// Programs still held elsewhere outlive this; glDeleteProgram() runs when the last holder lets go,
// and needs the context then.
void ShaderCache::clear() { programs_.clear(); }

}  // namespace tw
