#pragma once
// Draws interface elements with OpenGL: images (plain, sprite, stretched, filled bars and pies,
// kept in proportion), raw images, and texts (rendered by SDL2_ttf into textures that are kept
// while the text stays the same). Consecutive quads that share a texture go in one draw call.
//
// Item corners are in the space `matrix` maps to clip space: screen pixels for overlay
// canvases, canvas units of the canvas object for world-space ones.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/fonts.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/shader_program.h"
#include "engine/ui/texture.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {
class Image;
class RawImage;
class Text;
}  // namespace engine::ui

namespace engine::gl {

class UiPainter {
 public:
  UiPainter() = default;
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  bool init(std::string& error);

  // Starts a run of items under one matrix. `text_oversample` renders text at that many texels
  // per unit of item space (1 for screen pixels; more for world-space canvases).
  void begin(const Mat4& matrix, float text_oversample);
  void draw(const ui::DrawItem& item);
  // Sends what is queued; returns the draw calls it took.
  int end();

  // Once a frame: drops textures of texts and pictures not drawn for a while.
  void end_frame();

  std::size_t cached_texts() const { return texts_.size(); }

 private:
  struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
  };
  struct TextureEntry {
    std::weak_ptr<ui::Texture> owner;
    GLuint id = 0;
    std::uint64_t version = 0;
    std::uint64_t last_used = 0;
  };
  struct TextEntry {
    GLuint id = 0;
    int width = 0, height = 0;  // [Units: texels]
    std::uint64_t last_used = 0;
  };
  // A box in the item's own frame: corner 0 plus fractions of its two edges.
  struct Frame {
    Vec2 origin, ex, ey;
    Vec2 at(float s, float t) const { return origin + ex * s + ey * t; }
  };

  void draw_image(const ui::Image& img, const ui::DrawItem& item);
  void draw_raw_image(const ui::RawImage& img, const ui::DrawItem& item);
  void draw_text(const ui::Text& text, const ui::DrawItem& item);
  // A quad over box fractions [s0, s1] × [t0, t1] with texture coordinates (v counts from the top).
  void quad(const Frame& f, Vec4 box, Vec4 uv, Color c);
  void use_texture(GLuint tex);
  GLuint texture_for(const std::shared_ptr<ui::Texture>& t);
  const TextEntry* text_texture(const ui::Text& text, int pixel_size, int wrap_width, int max_height);

  ShaderProgram program_;
  GLuint vao_ = 0, vbo_ = 0, white_ = 0;
  std::vector<Vertex> vertices_;
  GLuint current_ = 0;
  int calls_ = 0;
  float oversample_ = 1;
  std::uint64_t frame_ = 0;
  FontLibrary fonts_;
  std::unordered_map<const ui::Texture*, TextureEntry> textures_;
  std::unordered_map<std::string, TextEntry> texts_;
  std::uint32_t generation_ = 0;  // the OpenGL context its objects live in
};

}  // namespace engine::gl
