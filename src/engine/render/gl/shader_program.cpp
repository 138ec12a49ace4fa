/*
 * Compiles vertex and fragment sources and links them into a program whose uniform locations are
 * cached. Each source is compiled behind the prelude of the current dialect, so the dialect must
 * be set before a build. The dialect and the context counter are shared by the whole app; a
 * program records the counter when it is built and is deleted only while the two still match.
 */
#include "engine/render/gl/shader_program.h"

#include <vector>

namespace engine::gl {
namespace {

GLuint compile(GLenum kind, std::string_view source, std::string& error) {
  const GLuint s = glCreateShader(kind);
  const std::string_view head = ShaderProgram::prelude();
  const char* texts[2] = {head.data(), source.data()};
  // The lengths are passed because a string_view need not end in a zero byte.
  const GLint lens[2] = {static_cast<GLint>(head.size()), static_cast<GLint>(source.size())};
  glShaderSource(s, 2, texts, lens);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
    // The length can be 0 when there is no log; one zeroed char then still reads as an empty
    // string.
    std::vector<char> log(static_cast<std::size_t>(n > 0 ? n : 1));
    glGetShaderInfoLog(s, n, nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

namespace {
GlslDialect g_dialect = GlslDialect::desktop_330;
std::uint32_t g_context = 0;
}  // namespace

std::uint32_t context_generation() { return g_context; }
void new_context() { ++g_context; }

void ShaderProgram::set_dialect(GlslDialect d) { g_dialect = d; }
GlslDialect ShaderProgram::dialect() { return g_dialect; }

std::string_view ShaderProgram::prelude() {
  // ES has no default precision for floats in a fragment shader, nor for these samplers.
  static constexpr std::string_view kEs =
      "#version 300 es\n"
      "precision highp float;\n"
      "precision highp int;\n"
      "precision highp sampler2DArray;\n"
      "precision highp sampler2DShadow;\n";
  return g_dialect == GlslDialect::es_300 ? kEs : std::string_view("#version 330 core\n");
}

ShaderProgram::~ShaderProgram() {
  if (program_ && generation_ == context_generation()) glDeleteProgram(program_);
}

bool ShaderProgram::build(std::string_view vertex_source, std::string_view fragment_source, std::string& error) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex_source, error);
  if (!vs) return false;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  // Reached only when both shaders compiled, so a compile error leaves the former program in
  // place, while a link error below leaves program_ at 0.
  if (program_ && generation_ == context_generation()) glDeleteProgram(program_);
  program_ = glCreateProgram();
  generation_ = context_generation();
  locations_.clear();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // The shaders are still attached, so OpenGL frees them only when the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &n);
    std::vector<char> log(static_cast<std::size_t>(n > 0 ? n : 1));
    glGetProgramInfoLog(program_, n, nullptr, log.data());
    error = std::string("link: ") + log.data();
    glDeleteProgram(program_);
    program_ = 0;
    return false;
  }
  return true;
}

GLint ShaderProgram::location(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  const GLint loc = glGetUniformLocation(program_, name);
  // A −1 is cached too, so a missing uniform is looked up once; glUniform calls ignore that
  // location.
  locations_.emplace(name, loc);
  return loc;
}

}  // namespace engine::gl
