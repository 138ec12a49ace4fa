/*
 * Finds, opens and keeps the font faces, and measures text with them. font() is the way in: it
 * looks up the style and pixel size, and on a first request asks font_path() for a file and opens
 * it. The library owns the handles it returns, so callers must not close them or use them after it
 * is destroyed. measure() and line_height() accept a null font and answer 0, so layout goes on
 * without one.
 */
#include "engine/render/fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/util/log.h"

namespace engine {
namespace {

const char* file_name(ui::FontStyle style) {
  switch (style) {
    case ui::FontStyle::bold: return "DejaVuSans-Bold.ttf";
    case ui::FontStyle::italic: return "DejaVuSans-Oblique.ttf";
    case ui::FontStyle::bold_italic: return "DejaVuSans-BoldOblique.ttf";
    case ui::FontStyle::normal: break;
  }
  return "DejaVuSans.ttf";
}

}  // namespace

FontLibrary::FontLibrary() {
  ready_ = TTF_WasInit() > 0 || TTF_Init() == 0;
  if (!ready_) log::error(std::string("Cannot start the font renderer: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
  // Faces are closed before the font library shuts down; entries can be null, as failed openings
  // are stored too.
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ready_) TTF_Quit();
}

std::string FontLibrary::font_path(ui::FontStyle style) {
  namespace fs = std::filesystem;
  const char* name = file_name(style);
  std::error_code ec;
  // An empty variable counts as unset. The error_code form of exists() reports an unreadable path
  // as not found instead of throwing.
  if (const char* dir = std::getenv("REVENANT_FONT_DIR"); dir && *dir)
    if (fs::exists(fs::path(dir) / name, ec)) return (fs::path(dir) / name).string();
  const fs::path debian = fs::path("/usr/share/fonts/truetype/dejavu") / name;
  if (fs::exists(debian, ec)) return debian.string();
  // The obliques are a nicety: fall back to the upright face of the same weight.
  if (style == ui::FontStyle::italic) return font_path(ui::FontStyle::normal);
  // The recursion goes one step at most, since the upright styles have no fallback of their own.
  if (style == ui::FontStyle::bold_italic) return font_path(ui::FontStyle::bold);
  // Returned although nothing was found there, so the error in font() can name a path.
  return debian.string();
}

TTF_Font* FontLibrary::font(ui::FontStyle style, int pixel_size) {
  if (!ready_) return nullptr;
  // Clamped before the key is made, so sizes 0 and 1 share one entry.
  pixel_size = std::clamp(pixel_size, 1, 512);
  const auto key = std::make_pair(static_cast<int>(style), pixel_size);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const std::string path = font_path(style);
  TTF_Font* f = TTF_OpenFont(path.c_str(), pixel_size);
  if (!f && !reported_) {
    reported_ = true;
    log::error("Cannot open the font " + path + " (install fonts-dejavu-core): " + TTF_GetError() +
               "; text will not be drawn");
  }
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  // A null result is stored as well: a missing file is not tried again on each call.
  fonts_.emplace(key, f);
  return f;
}

int FontLibrary::measure(TTF_Font* f, std::string_view text) const {
  if (!f || text.empty()) return 0;
  int w = 0, h = 0;
  // SDL_ttf needs a terminated string, which a string_view does not promise.
  const std::string s(text);
  return TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0 ? w : 0;
}

int FontLibrary::line_height(TTF_Font* f) const { return f ? TTF_FontLineSkip(f) : 0; }

}  // namespace engine
