#include "engine/render/gl/shader_program.h"

#include <vector>

namespace engine::gl {
namespace {

GLuint compile(GLenum kind, std::string_view source, std::string& error) {
  const GLuint s = glCreateShader(kind);
  const std::string_view head = ShaderProgram::prelude();
  const char* texts[2] = {head.data(), source.data()};
  const GLint lens[2] = {static_cast<GLint>(head.size()), static_cast<GLint>(source.size())};
  glShaderSource(s, 2, texts, lens);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
    std::vector<char> log(static_cast<std::size_t>(n > 0 ? n : 1));
    glGetShaderInfoLog(s, n, nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

std::string_view ShaderProgram::prelude() { return "#version 330 core\n"; }

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::build(std::string_view vertex_source, std::string_view fragment_source, std::string& error) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex_source, error);
  if (!vs) return false;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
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
  locations_.emplace(name, loc);
  return loc;
}

}  // namespace engine::gl
