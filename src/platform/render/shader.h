// Shader programs: built from vertex + fragment files or source text, cached by name; the
// built-in tints and the alpha-test program the stencil pass uses.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/base/types.h"

namespace tw {

/// The looks any sprite (image widget, skeleton) can take.
enum class Tint : uint8_t { Normal, Grey, Bright, Black, Overlay };

/// Vertex attribute slots every program binds: position, colour, texture coordinate.
enum : unsigned { kAttribPosition = 0, kAttribColor = 1, kAttribTexCoord = 2 };

/// A linked GL program. Attributes `a_position`, `a_color`, `a_texCoord`; uniforms `u_mvp`
/// (projection), `u_texture` (unit 0) and optionally `u_alphaThreshold`.
class ShaderProgram {
 public:
  ShaderProgram(std::string name, unsigned id);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;
  const std::string& name() const { return name_; }
  unsigned id() const { return id_; }
  /// Unique among every program made in the process (GL ids are reused).
  uint64_t serial() const { return serial_; }
  int mvpLocation() const { return mvp_; }
  int textureLocation() const { return texture_; }
  int alphaThresholdLocation() const { return threshold_; }

 private:
  std::string name_;
  unsigned id_;
  uint64_t serial_;
  int mvp_, texture_, threshold_;
};

using ShaderProgramPtr = std::shared_ptr<ShaderProgram>;

/// Program cache (needs a current GL context). Failures return nullptr and report the
/// compiler's log through lastError() and stderr.
class ShaderCache {
 public:
  static ShaderCache& getInstance();

  /// Compiles and links `vertexSource` + `fragmentSource`, cached under `name`.
  ShaderProgramPtr fromSource(const std::string& name, const std::string& vertexSource,
                              const std::string& fragmentSource);
  /// Same from two resource files (resolved like images); cached under "vsh|fsh".
  ShaderProgramPtr fromFiles(const std::string& vertexFile, const std::string& fragmentFile);
  /// The cached program of that name, or nullptr.
  ShaderProgramPtr get(const std::string& name) const;
  /// A built-in tint; `overlay` is the overlay colour (used by Tint::Overlay only).
  ShaderProgramPtr tint(Tint tint, const Color4B& overlay = Color4B{255, 255, 255, 255});
  /// The texel alone: the normal look of white, opaque vertices (multiplying by 1 changes
  /// nothing), without the colour product.
  ShaderProgramPtr texelCopy();
  /// The vertex colour alone: the normal look of the white texture (multiplied by 1).
  ShaderProgramPtr vertexColour();
  /// Normal look that discards fragments whose alpha is <= `u_alphaThreshold`.
  ShaderProgramPtr alphaTest();
  /// The pass-through vertex stage every built-in program uses.
  static const char* defaultVertexSource();
  /// The overlay fragment stage with the overlay colour written in (components 0..1).
  static std::string overlayFragmentSource(const Color4F& c);

  const std::string& lastError() const { return lastError_; }
  size_t size() const { return programs_.size(); }
  /// Drops every program (before the GL context goes).
  void clear();

 private:
  std::map<std::string, ShaderProgramPtr> programs_;
  std::string lastError_;
};

}  // namespace tw
