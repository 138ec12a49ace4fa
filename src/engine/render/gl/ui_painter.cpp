/*
 * Turns interface draw items (texts, images, raw images) into textured, coloured triangles and
 * draws them in batches. begin() sets the matrix and empties the batch; draw() picks the item's
 * kind, finds its texture and appends vertices; a change of texture flushes the batch and end()
 * flushes what remains, so items keep their order. Image textures and rendered texts are cached
 * with the frame they were last used in, and end_frame() advances that count and frees stale ones.
 * init() must succeed before the rest.
 */
#include "engine/render/gl/ui_painter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/text_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::gl {
namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_matrix;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_matrix * vec4(a_position, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 out_color;
void main() { out_color = texture(u_texture, v_uv) * v_color; }
)";

constexpr std::uint64_t kKeepFrames = 180;  // unused textures are freed after about three seconds
constexpr int kMaxTextureSide = 4096;

// Clamped first, so a colour above 1 saturates instead of wrapping round; 0.5 gives 127.5, rounded
// to 128.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

int horizontal_align(ui::TextAnchor a) {  // 0 left, 1 centre, 2 right
  switch (a) {
    case ui::TextAnchor::upper_center:
    case ui::TextAnchor::middle_center:
    case ui::TextAnchor::lower_center: return 1;
    case ui::TextAnchor::upper_right:
    case ui::TextAnchor::middle_right:
    case ui::TextAnchor::lower_right: return 2;
    default: return 0;
  }
}

int vertical_align(ui::TextAnchor a) {  // 0 top, 1 middle, 2 bottom
  switch (a) {
    case ui::TextAnchor::middle_left:
    case ui::TextAnchor::middle_center:
    case ui::TextAnchor::middle_right: return 1;
    case ui::TextAnchor::lower_left:
    case ui::TextAnchor::lower_center:
    case ui::TextAnchor::lower_right: return 2;
    default: return 0;
  }
}

GLuint make_texture(int w, int h, const std::uint8_t* rgba, bool smooth) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // No mipmaps are uploaded, so the filter must be set to one that needs none: OpenGL's default
  // would leave the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

}  // namespace

UiPainter::~UiPainter() {
  if (generation_ != context_generation()) return;  // made in a context that is gone
  for (auto& [k, e] : textures_) glDeleteTextures(1, &e.id);
  for (auto& [k, e] : texts_) glDeleteTextures(1, &e.id);
  if (white_) glDeleteTextures(1, &white_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiPainter::init(std::string& error) {
  // The destructor compares this with the current context before it deletes anything.
  generation_ = context_generation();
  if (!program_.build(kVertex, kFragment, error)) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  // GL_TRUE scales the bytes to 0..1 for the shader's vec4; the four are read in a row from r on.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  // Untextured items sample this single white texel, so the same shader gives their plain colour.
  white_ = make_texture(1, 1, white, false);
  return true;
}

void UiPainter::begin(const Mat4& matrix, float text_oversample) {
  program_.use();
  program_.set("u_matrix", matrix);
  program_.set("u_texture", 0);
  glActiveTexture(GL_TEXTURE0);
  oversample_ = text_oversample;
  // end_frame() may free texture names and OpenGL may hand them out again, so no name is carried
  // over from an earlier batch.
  current_ = 0;
  calls_ = 0;
  vertices_.clear();
}

// Flushes before current_ changes, because end() draws the waiting vertices with current_. Items
// that follow each other with the same texture share one draw call.
void UiPainter::use_texture(GLuint tex) {
  if (tex == current_) return;
  end();
  current_ = tex;
}

int UiPainter::end() {
  if (!vertices_.empty() && current_) {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    // Bound here and not in use_texture(), because make_texture() binds its new texture while
    // vertices may still be waiting for this one.
    glBindTexture(GL_TEXTURE_2D, current_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++calls_;
  }
  vertices_.clear();
  const int n = calls_;
  calls_ = 0;
  return n;
}

void UiPainter::end_frame() {
  ++frame_;
  for (auto it = textures_.begin(); it != textures_.end();) {
    // An image whose owner is gone is freed at once; a living one goes after more than kKeepFrames
    // frames without use and is uploaded again if it comes back.
    if (it->second.owner.expired() || frame_ - it->second.last_used > kKeepFrames) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.last_used > kKeepFrames) {
      glDeleteTextures(1, &it->second.id);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

GLuint UiPainter::texture_for(const std::shared_ptr<ui::Texture>& t) {
  // The upload reads width * height * 4 bytes (64 x 64 needs 16384), so a pixel buffer of another
  // size falls back to white instead of being read past its end.
  if (!t || t->width() <= 0 || t->height() <= 0 ||
      t->pixels().size() != static_cast<std::size_t>(t->width()) * static_cast<std::size_t>(t->height()) * 4)
    return white_;
  // Keyed by address and made empty on first sight (id 0), which leads to the upload below.
  TextureEntry& e = textures_[t.get()];
  if (e.id && e.owner.lock() != t) {  // a new texture at a freed one's address
    glDeleteTextures(1, &e.id);
    e = {};
  }
  // A changed version means the pixels were edited: the texture is made anew, which also picks up
  // a new size or smooth setting.
  if (!e.id || e.version != t->version()) {
    if (e.id) glDeleteTextures(1, &e.id);
    e.id = make_texture(t->width(), t->height(), t->pixels().data(), t->smooth);
    e.version = t->version();
    e.owner = t;
  }
  e.last_used = frame_;
  return e.id;
}

// Appends two triangles that share the diagonal from bottom left to top right. The box is in
// fractions of the frame, so (0, 0, 1, 1) covers the whole element, rotated or not.
void UiPainter::quad(const Frame& f, Vec4 box, Vec4 uv, Color c) {
  const std::uint8_t r = byte(c.r), g = byte(c.g), b = byte(c.b), a = byte(c.a);
  auto v = [&](float s, float t, float u, float w) {
    const Vec2 p = f.at(s, t);
    vertices_.push_back({p.x, p.y, u, w, r, g, b, a});
  };
  // box: s0, t0, s1, t1 (t up); uv: u0, v_top, u1, v_bottom.
  v(box.x, box.y, uv.x, uv.w);
  v(box.x, box.w, uv.x, uv.y);
  v(box.z, box.w, uv.z, uv.y);
  v(box.x, box.y, uv.x, uv.w);
  v(box.z, box.w, uv.z, uv.y);
  v(box.z, box.y, uv.z, uv.w);
}

void UiPainter::draw(const ui::DrawItem& item) {
  // Nearly clear items would round to alpha 0 anyway, so they cost no vertices and no texture
  // change.
  if (item.color.a <= 0.001f || !item.graphic) return;
  if (const auto* text = dynamic_cast<const ui::Text*>(item.graphic)) {
    draw_text(*text, item);
  } else if (const auto* img = dynamic_cast<const ui::Image*>(item.graphic)) {
    draw_image(*img, item);
  } else if (const auto* raw = dynamic_cast<const ui::RawImage*>(item.graphic)) {
    draw_raw_image(*raw, item);
  }
}

void UiPainter::draw_image(const ui::Image& img, const ui::DrawItem& item) {
  // Corner 0 is the origin, corner 3 gives the s axis and corner 1 the t axis, so rotation and
  // scale are already in the frame.
  const Frame f{item.corners[0], item.corners[3] - item.corners[0], item.corners[1] - item.corners[0]};
  GLuint tex = white_;
  Vec4 uv{0, 0, 1, 1};
  Vec4 box{0, 0, 1, 1};
  if (img.sprite && img.sprite->texture) {
    const auto& t = img.sprite->texture;
    tex = texture_for(t);
    const ui::PixelRect r = img.sprite->effective_rect();
    // With the white fallback the sprite's rectangle means nothing, so the full uv and box are
    // kept and a plain coloured quad is drawn.
    if (tex != white_ && r.width > 0 && r.height > 0) {
      const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
      // A 16 x 16 rectangle at (32, 0) in a 64 x 64 texture gives (0.5, 0, 0.75, 0.25).
      uv = {r.x / w, r.y / h, (r.x + r.width) / w, (r.y + r.height) / h};
      if (img.preserve_aspect) {
        const float box_w = glm::length(f.ex), box_h = glm::length(f.ey);
        const float want = static_cast<float>(r.width) / static_cast<float>(r.height);
        if (box_w > 0 && box_h > 0) {
          const float have = box_w / box_h;
          // The side with room to spare is shrunk and centred. A square sprite in a 200 x 100 box
          // has want 1 and have 2, so k is 0.5 and the box runs from 0.25 to 0.75 across.
          if (have > want) {
            const float k = want / have;
            box.x = (1 - k) * 0.5f, box.z = box.x + k;
          } else {
            const float k = have / want;
            box.y = (1 - k) * 0.5f, box.w = box.y + k;
          }
        }
      }
    }
  }
  use_texture(tex);

  // Simple images ignore the fill settings.
  if (img.type == ui::ImageType::simple) {
    quad(f, box, uv, item.color);
    return;
  }
  const float amount = std::clamp(img.fill_amount, 0.0f, 1.0f);
  if (amount <= 0) return;
  if (img.fill_method == ui::FillMethod::horizontal) {
    if (img.fill_origin == 0) {
      // The box and the uv are cut by the same share, so the picture is cropped and not squeezed.
      // Origin 0 keeps the left edge, any other value the right.
      box.z = box.x + (box.z - box.x) * amount;
      uv.z = uv.x + (uv.z - uv.x) * amount;
    } else {
      box.x = box.z - (box.z - box.x) * amount;
      uv.x = uv.z - (uv.z - uv.x) * amount;
    }
    quad(f, box, uv, item.color);
  } else if (img.fill_method == ui::FillMethod::vertical) {
    if (img.fill_origin == 0) {
      // Origin 0 keeps the bottom. As v grows downwards, the top moves towards uv.w: with a full
      // uv and an amount of 0.25, uv.y becomes 0.75, the lowest quarter of the picture.
      box.w = box.y + (box.w - box.y) * amount;
      uv.y = uv.w + (uv.y - uv.w) * amount;
    } else {
      box.y = box.w - (box.w - box.y) * amount;
      uv.w = uv.y + (uv.w - uv.y) * amount;
    }
    quad(f, box, uv, item.color);
  } else {
    // A pie from the top. Between the square's corners the cut edge is straight, so the corner
    // directions and the two ends are the only points needed.
    const std::uint8_t r = byte(item.color.r), g = byte(item.color.g), b = byte(item.color.b), a = byte(item.color.a);
    const float sign = img.fill_clockwise ? 1.0f : -1.0f;
    auto point = [&](float turn) {  // turn in [0, 1], from the top
      const float ang = turn * 6.28318530718f;
      const Vec2 d{sign * std::sin(ang), std::cos(ang)};
      // Stretches the direction until its longer part is 0.5, which puts the point on the square's
      // edge: an eighth of a turn clockwise gives (0.71, 0.71), k = 0.71 and so the corner (1, 1).
      const float k = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
      return Vec2(0.5f, 0.5f) + d * k;
    };
    auto emit = [&](Vec2 st) {
      const float s = box.x + (box.z - box.x) * st.x, t = box.y + (box.w - box.y) * st.y;
      const Vec2 p = f.at(s, t);
      vertices_.push_back({p.x, p.y, uv.x + (uv.z - uv.x) * st.x, uv.w + (uv.y - uv.w) * st.y, r, g, b, a});
    };
    std::vector<float> turns{0};
    // The corners lie at odd eighths of a turn. Half a pie has turns 0, 0.125, 0.375 and 0.5, so
    // three triangles; the strict comparison avoids an empty one when the amount ends on a corner.
    for (float c : {0.125f, 0.375f, 0.625f, 0.875f})
      if (c < amount) turns.push_back(c);
    turns.push_back(amount);
    for (std::size_t i = 0; i + 1 < turns.size(); ++i) {
      emit({0.5f, 0.5f});
      emit(point(turns[i]));
      emit(point(turns[i + 1]));
    }
  }
}

void UiPainter::draw_raw_image(const ui::RawImage& img, const ui::DrawItem& item) {
  const Frame f{item.corners[0], item.corners[3] - item.corners[0], item.corners[1] - item.corners[0]};
  const GLuint tex = texture_for(img.texture);
  use_texture(tex);
  // uv_rect counts from the bottom; our texture rows count from the top.
  const ui::Rect& r = img.uv_rect;
  // Flips v: a rectangle with y 0 and height 0.25, the lowest quarter, becomes v 0.75 at the top
  // and 1 at the bottom.
  const Vec4 uv = tex == white_ ? Vec4{0, 0, 1, 1} : Vec4{r.x, 1 - (r.y + r.height), r.x + r.width, 1 - r.y};
  quad(f, {0, 0, 1, 1}, uv, item.color);
}

void UiPainter::draw_text(const ui::Text& text, const ui::DrawItem& item) {
  if (text.text.empty()) return;
  Frame f{item.corners[0], item.corners[3] - item.corners[0], item.corners[1] - item.corners[0]};
  const float box_w = glm::length(f.ex), box_h = glm::length(f.ey);
  if (box_w <= 0 || box_h <= 0) return;

  // Item units per layout unit, so the text scales with the canvas and the element's own scale.
  float k = item.scale;
  // An element 100 wide in layout and 150 wide on the canvas gives k = 1.5; a font size of 20 at
  // an oversample of 2 is then rendered at 60 pixels. Without a usable rectangle, item.scale
  // stands.
  if (const auto* rt = text.object().get_component<ui::RectTransform>())
    if (const float w = rt->rect().width; w > 0) k = box_w / w;
  const int pixel_size = static_cast<int>(std::lround(static_cast<float>(std::max(text.font_size, 1)) * k * oversample_));
  if (pixel_size < 1) return;
  // The limits are in texture pixels, like the font size; 0 means no limit.
  const int wrap = text.wrap ? static_cast<int>(std::lround(box_w * oversample_)) : 0;
  const int max_h = text.clip_vertical ? static_cast<int>(std::lround(box_h * oversample_)) : 0;
  const TextEntry* e = text_texture(text, pixel_size, wrap, max_h);
  if (!e) return;

  // Back from texture pixels to item units, so oversampling adds detail without changing the
  // text's size.
  const float bw = static_cast<float>(e->width) / oversample_, bh = static_cast<float>(e->height) / oversample_;
  const int ha = horizontal_align(text.alignment), va = vertical_align(text.alignment);
  float x = ha == 0 ? 0 : (ha == 1 ? (box_w - bw) * 0.5f : box_w - bw);
  // t points up, so text aligned to the top starts at box_h - bh and text aligned to the bottom at
  // 0.
  float y = va == 0 ? box_h - bh : (va == 1 ? (box_h - bh) * 0.5f : 0);
  // Unrotated screen text lands on whole pixels, so the glyphs stay sharp.
  if (oversample_ == 1 && std::abs(f.ex.y) < 1e-3f && std::abs(f.ey.x) < 1e-3f && f.ex.x > 0 && f.ey.y > 0) {
    // Rounds the text's lower left corner and moves the whole frame by the difference, at most
    // half a unit each way.
    const Vec2 p = f.origin + Vec2(x, y);
    f.origin += glm::round(p) - p;
  }
  use_texture(e->id);
  quad(f, {x / box_w, y / box_h, (x + bw) / box_w, (y + bh) / box_h}, {0, 0, 1, 1}, item.color);
}

const UiPainter::TextEntry* UiPainter::text_texture(const ui::Text& text, int pixel_size, int wrap_width, int max_height) {
  // The key holds what changes the rendered pixels. Colour is left out because the glyphs are
  // white and tinted by the vertices, and vertical alignment because it only moves the quad. Any
  // new setting that affects the pixels must be added here, or an outdated texture would be
  // reused.
  std::string key = text.text;
  key += '\x1f';
  key += std::to_string(pixel_size) + ',' + std::to_string(static_cast<int>(text.font_style)) + ',' +
         std::to_string(wrap_width) + ',' + std::to_string(max_height) + ',' +
         std::to_string(horizontal_align(text.alignment)) + ',' + std::to_string(std::lround(text.line_spacing * 100));
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.last_used = frame_;
    return &it->second;
  }

  TTF_Font* font = fonts_.font(text.font_style, pixel_size);
  if (!font) return nullptr;
  // The step from line to line: a height of 24 with spacing 1.5 gives 36. At least 1 keeps the
  // lines from all landing on the same row.
  const int skip = std::max(1, static_cast<int>(std::lround(fonts_.line_height(font) * std::max(text.line_spacing, 0.01f))));
  auto lines = layout_lines(text.text, wrap_width, [&](std::string_view s) { return fonts_.measure(font, s); });
  if (max_height > 0) {
    // Whole lines are dropped, with a quarter of a line's grace: at a step of 20 and a height of
    // 55 the limit is 60, so three lines stay.
    std::size_t fit = 0;
    while (fit < lines.size() && static_cast<int>(fit + 1) * skip <= max_height + skip / 4) ++fit;
    lines.resize(fit);
  }
  if (lines.empty()) return nullptr;
  int w = 1;
  for (const auto& l : lines) w = std::max(w, l.width);
  // The last line takes the font's full height and not the step, so tight spacing doesn't cut off
  // its descenders.
  const int h = static_cast<int>(lines.size() - 1) * skip + TTF_FontHeight(font);
  w = std::min(w, kMaxTextureSide);
  const int hh = std::clamp(h, 1, kMaxTextureSide);

  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(hh) * 4, 0);
  // The colour is white even where alpha is 0, so smooth filtering at a glyph's edge doesn't mix
  // in black.
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i - 3] = rgba[i - 2] = rgba[i - 1] = 255;
  const int ha = horizontal_align(text.alignment);
  const SDL_Color white{255, 255, 255, 255};
  for (std::size_t li = 0; li < lines.size(); ++li) {
    if (lines[li].text.empty()) continue;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, lines[li].text.c_str(), white);
    if (!s) continue;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) continue;
    const int x0 = ha == 0 ? 0 : (ha == 1 ? (w - c->w) / 2 : w - c->w);
    const int y0 = static_cast<int>(li) * skip;
    SDL_LockSurface(c);
    for (int y = 0; y < c->h; ++y) {
      const int dy = y0 + y;
      if (dy < 0 || dy >= hh) continue;
      const auto* src = static_cast<const std::uint8_t*>(c->pixels) + static_cast<std::ptrdiff_t>(y) * c->pitch;
      for (int x = 0; x < c->w; ++x) {
        const int dx = x0 + x;
        // Lines wider or lower than the size limit are cut here; x0 can be negative when a centred
        // or right-aligned line is wider than the texture.
        if (dx < 0 || dx >= w) continue;
        std::uint8_t& a = rgba[(static_cast<std::size_t>(dy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(dx)) * 4 + 3];
        // With tight spacing the lines overlap; the larger alpha wins, so a line's empty pixels
        // don't erase the one above.
        a = std::max(a, src[x * 4 + 3]);
      }
    }
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
  }
  TextEntry e;
  e.id = make_texture(w, hh, rgba.data(), true);
  e.width = w;
  e.height = hh;
  e.last_used = frame_;
  // Points into the cache, so it must not be kept past end_frame(), which may erase the entry.
  return &texts_.emplace(std::move(key), e).first->second;
}

}  // namespace engine::gl
