/*
 * Draws strings as white textures with SDL_ttf and keeps them for reuse. render looks a string and
 * its style up in index_, and on a miss gets a font, draws the picture and puts it at the front of
 * entries_. index_ holds iterators into entries_, so the two must change together. Fonts stay open
 * until the cache goes.
 */
#include "engine/render/text_cache.hpp"

#include "engine/core/log.hpp"
#include "engine/platform/fonts.hpp"

#include <SDL_ttf.h>
#include <algorithm>

namespace tobbin {

TextCache::TextCache(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {
    ttf_ = TTF_Init() == 0;
    if (!ttf_)
        log::errorf("Cannot start the font renderer: {}", TTF_GetError());
}

TextCache::~TextCache() {
    // Fonts must be closed while SDL_ttf is still running, so TTF_Quit comes last.
    entries_.clear();
    for (auto& [key, f] : fonts_)
        if (f)
            TTF_CloseFont(f);
    if (ttf_)
        TTF_Quit();
}

std::filesystem::path TextCache::fontFile(bool bold) {
    auto andika = platform::findFont(bold ? "Andika-Bold.ttf" : "Andika-Regular.ttf", dataDir_);
    if (!andika.empty())
        return andika;
    auto dejavu = platform::findFont(bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf", dataDir_);
    if (!dejavu.empty())
        log::warnOnce("font-fallback", "The Andika font is missing; using DejaVu Sans");
    else
        log::warnOnce("font-missing", "Neither Andika nor DejaVu Sans is installed: text is not drawn");
    return dejavu;
}

TTF_Font* TextCache::font(int size, bool bold) {
    auto key = std::make_pair(size, bold);
    if (auto it = fonts_.find(key); it != fonts_.end())
        return it->second;
    TTF_Font* f = nullptr;
    if (ttf_) {
        auto file = fontFile(bold);
        if (!file.empty()) {
            f = TTF_OpenFont(file.string().c_str(), size);
            if (!f)
                log::warnOnce("font-open:" + file.string(),
                              fmt::format("Cannot open the font {}: {}", file.string(), TTF_GetError()));
        }
    }
    // A failed open is kept as nullptr too, so it is not tried again for this size and weight.
    fonts_[key] = f;
    return f;
}

std::shared_ptr<Texture> TextCache::render(std::string_view utf8, const TextStyle& style) {
    if (utf8.empty() || style.size <= 0)
        return nullptr;
    // The text goes last, so a '|' in it cannot be mistaken for a separator: bold, centred "Hi" at
    // size 32 without wrapping gives 32|0|1|1|Hi.
    std::string key = fmt::format("{}|{}|{}|{}|", style.size, style.wrapWidth, static_cast<int>(style.align),
                                  style.bold ? 1 : 0);
    key.append(utf8);
    if (auto it = index_.find(key); it != index_.end()) {
        // Moving the node keeps its iterator valid, so index_ needs no update.
        entries_.splice(entries_.begin(), entries_, it->second);
        return it->second->texture;
    }
    TTF_Font* f = font(std::min(style.size, 1000), style.bold);
    if (!f)
        return nullptr;
    static constexpr int aligns[] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER,
                                     TTF_WRAPPED_ALIGN_RIGHT};
    // One font serves all alignments, so the alignment is set again before each drawing.
    TTF_SetFontWrappedAlign(f, aligns[static_cast<int>(style.align)]);
    std::string text(utf8);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(0, style.wrapWidth)));
    if (!s) {
        log::warnOnce("text:" + text,
                      [&] { return fmt::format("Cannot draw the text \"{}\": {}", text, TTF_GetError()); });
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(s);
    entries_.push_front({key, texture});
    index_[key] = entries_.begin();
    // One picture is added per miss, so dropping one is enough. The index entry goes first because
    // its key is read from the list node.
    if (entries_.size() > kCapacity) {
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
    return texture;
}

std::pair<int, int> TextCache::measure(std::string_view utf8, const TextStyle& style) {
    // The size is capped as in render, so both use the same font.
    TTF_Font* f = style.size > 0 ? font(std::min(style.size, 1000), style.bold) : nullptr;
    int w = 0, h = 0;
    if (f)
        TTF_SizeUTF8(f, std::string(utf8).c_str(), &w, &h);
    return {w, h};
}

} // namespace tobbin
