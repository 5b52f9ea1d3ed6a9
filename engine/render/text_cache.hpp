#pragma once
// Text pictures drawn with SDL_ttf in the Andika typeface (DejaVu Sans when Andika is missing), cached per
// string and style. Pictures are white on transparent: renderers tint them when drawing.

#include "engine/render/texture.hpp"

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace tobbin {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    int size = 32;     // pixel size of the font
    int wrapWidth = 0; // pixels; 0 breaks lines only at '\n'
    TextAlign align = TextAlign::Left;
    bool bold = false;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

class TextCache {
public:
    static constexpr std::size_t kCapacity = 512; // pictures kept; the least recently used go first

    explicit TextCache(std::filesystem::path dataDir);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The picture of the text, or nullptr for empty text or when no font can be loaded.
    std::shared_ptr<Texture> render(std::string_view utf8, const TextStyle& style);
    // Pixel size of one line of text.
    std::pair<int, int> measure(std::string_view utf8, const TextStyle& style);
    std::size_t size() const { return entries_.size(); }

private:
    TTF_Font* font(int size, bool bold);
    std::filesystem::path fontFile(bool bold);

    struct Entry {
        std::string key;
        std::shared_ptr<Texture> texture;
    };
    std::filesystem::path dataDir_;
    bool ttf_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

} // namespace tobbin
