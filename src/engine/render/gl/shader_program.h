#pragma once
// A linked vertex + fragment program with its uniform locations looked up once.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/math.h"
#include "engine/render/gl/gl_api.h"

namespace engine::gl {

// The shading language of the context: desktop GLSL 3.30 (OpenGL 3.3 core) or GLSL ES 3.00
// (OpenGL ES 3.0, a phone's). The window sets it when it makes the context; there is one context
// in the app, so this is app-wide.
enum class GlslDialect { desktop_330, es_300 };

// Which OpenGL context the renderer's objects belong to. A phone takes the context away while
// the app is in the background; the window then makes a new one (new_context()), and the
// objects made in an older one are forgotten instead of deleted: their names mean nothing
// now, or name the new context's objects. Everything on the GPU is made again from what the CPU
// side keeps (meshes, images, texts, the surfaces and the shaders' sources).
std::uint32_t context_generation();
void new_context();

class ShaderProgram {
 public:
  static void set_dialect(GlslDialect d);
  static GlslDialect dialect();

  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // The lines put before every shader's source: the language version (and, where it needs them,
  // default precisions). Sources themselves carry no version line.
  static std::string_view prelude();

  // Compiles and links; on failure returns false with the compiler's log in `error`.
  bool build(std::string_view vertex_source, std::string_view fragment_source, std::string& error);
  void use() const { glUseProgram(program_); }
  GLuint id() const { return program_; }

  std::uint64_t stamp = 0;  // free for the owner: e.g. the pass whose uniforms it holds

  GLint location(const char* name);  // −1 for a uniform the compiler removed
  void set(const char* name, int v) { glUniform1i(location(name), v); }
  void set(const char* name, float v) { glUniform1f(location(name), v); }
  void set(const char* name, Vec3 v) { glUniform3f(location(name), v.x, v.y, v.z); }
  void set(const char* name, Vec4 v) { glUniform4f(location(name), v.x, v.y, v.z, v.w); }
  void set(const char* name, const Mat4& m) { glUniformMatrix4fv(location(name), 1, GL_FALSE, &m[0][0]); }

 private:
  GLuint program_ = 0;
  std::uint32_t generation_ = 0;  // the context it was made in
  // Keyed by the name's address: callers pass string literals, so a lookup allocates nothing.
  std::unordered_map<const char*, GLint> locations_;
};

}  // namespace engine::gl
