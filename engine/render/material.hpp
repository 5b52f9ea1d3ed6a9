#pragma once
// Material: how a renderer draws, with named float, colour and texture properties.
//
// A renderer's material asset is shared by every renderer that names it; Renderer::material() gives a
// renderer its own copy on first use. The effect decides what the properties mean:
//   sprite  - plain drawing, tinted by "_Color" when set;
//   overlay - a screen-covering "_Color" cover, closed at "_Ttime" <= 0, open at >= 1.6, an iris between;
//   wipe    - "_MainTex" over the renderer's quad, wiped away as "_Ttime" goes from 0 to 2;
//   tint    - "_Color" multiplies the renderer's colour (night tint).
// Built-in materials are named "Effects/Sprite", "Effects/Overlay", "Effects/Wipe" and "Effects/Tint";
// others are JSON files: {"effect": "overlay", "floats": {"_Ttime": 0}, "colors": {"_Color": [0, 0, 0, 1]},
// "textures": {"_MainTex": "art/x.png"}}.

#include "engine/core/codecs.hpp"
#include "engine/core/color.hpp"
#include "engine/render/texture.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tobbin {

enum class MaterialEffect { Sprite, Overlay, Wipe, Tint };

class Material {
public:
    explicit Material(MaterialEffect e = MaterialEffect::Sprite) : effect(e) {}
    static std::shared_ptr<Material> loadAsset(const std::string& path);

    MaterialEffect effect;
    std::string name;

    void setFloat(std::string_view property, float value);
    float getFloat(std::string_view property, float fallback = 0) const;
    void setColor(std::string_view property, const Color& value);
    Color getColor(std::string_view property, const Color& fallback = {}) const;
    void setTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> getTexture(std::string_view property) const;
    bool hasProperty(std::string_view property) const;

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

} // namespace tobbin

TOBBIN_ENUM(tobbin::MaterialEffect, {"sprite", tobbin::MaterialEffect::Sprite},
            {"overlay", tobbin::MaterialEffect::Overlay}, {"wipe", tobbin::MaterialEffect::Wipe},
            {"tint", tobbin::MaterialEffect::Tint})
