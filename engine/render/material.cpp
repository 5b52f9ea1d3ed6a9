/*
 * Builds materials from a built-in name or a JSON file and stores their named properties.
 * loadAsset() picks the source by the path's prefix and passes file contents to loadProperties(),
 * which fills the material through the same setters other code uses. Floats, colours and textures
 * sit in separate maps, so one name can hold a value of each kind.
 */
#include "engine/render/material.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/loader.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/render/sprite.hpp"

namespace tobbin {

namespace {
// The maps compare with std::less<>, so find() takes the string_view directly and a std::string is
// built only for a new key.
template <class M, class V> void put(M& map, std::string_view key, V value) {
    auto it = map.find(key);
    if (it == map.end())
        map.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

// Sections are optional: a missing one leaves the material as it was, and a float or texture of
// the wrong type is skipped with a warning while the rest still loads.
void loadProperties(Material& m, const nlohmann::json& j, ObjectBuilder& ctx) {
    if (auto it = j.find("effect"); it != j.end())
        Codec<MaterialEffect>::load(m.effect, *it, ctx);
    if (auto it = j.find("floats"); it != j.end() && it->is_object())
        for (auto f = it->begin(); f != it->end(); ++f) {
            if (f->is_number())
                m.setFloat(f.key(), f->get<float>());
            else
                ctx.warn("float property " + f.key() + " is not a number");
        }
    if (auto it = j.find("colors"); it != j.end() && it->is_object())
        for (auto c = it->begin(); c != it->end(); ++c) {
            Color col;
            Codec<Color>::load(col, *c, ctx);
            m.setColor(c.key(), col);
        }
    if (auto it = j.find("textures"); it != j.end() && it->is_object())
        for (auto t = it->begin(); t != it->end(); ++t) {
            // The material holds on to the sprite's texture only, not to the sprite.
            if (t->is_string())
                m.setTexture(t.key(), Sprite::loadAsset(t->get<std::string>())->texture);
            else
                ctx.warn("texture property " + t.key() + " needs an art path");
        }
}
} // namespace

std::shared_ptr<Material> Material::loadAsset(const std::string& path) {
    static constexpr std::string_view builtin = "Effects/";
    auto m = std::make_shared<Material>();
    m->name = path;
    if (path.starts_with(builtin)) {
        // "Effects/Wipe" becomes "Wipe" and then "wipe", because the registered effect names are
        // lower case.
        std::string effect = path.substr(builtin.size());
        for (auto& c : effect)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!enumFromName(effect, m->effect))
            log::warnf("Unknown built-in material {}; drawing plain sprites", path);
        return m;
    }
    // Without a running engine the path is used as given, so a relative one resolves against the
    // working directory.
    auto file = Engine::exists() ? Engine::current().resources().fullPath(path) : std::filesystem::path(path);
    auto j = readJsonFile(file);
    if (!j)
        return m; // reported by the reader
    ObjectBuilder ctx(path);
    if (!j->is_object())
        ctx.warn("a material is a JSON object");
    else
        loadProperties(*m, *j, ctx);
    return m;
}

void Material::setFloat(std::string_view property, float value) {
    put(floats_, property, value);
}
// The fallback covers only an unset name; a stored 0 is returned as 0.
float Material::getFloat(std::string_view property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}
void Material::setColor(std::string_view property, const Color& value) {
    put(colors_, property, value);
}
Color Material::getColor(std::string_view property, const Color& fallback) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? fallback : it->second;
}
void Material::setTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    put(textures_, property, std::move(texture));
}
// nullptr can mean an unset name or a stored null texture; hasProperty() tells them apart.
std::shared_ptr<Texture> Material::getTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}
bool Material::hasProperty(std::string_view property) const {
    return floats_.contains(property) || colors_.contains(property) || textures_.contains(property);
}

} // namespace tobbin
