/*
 * Turns a sprite name into a sprite and draws it with the image's fill and slicing options. Scene
 * loading checks the name first; the lookup for drawing waits until resolvedSprite is called, and
 * its result, found or not, is kept until the name changes or setSprite is called. A sprite handed
 * over in code goes straight into that cache and skips the lookup.
 */
#include "engine/ui/image.h"

#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/render_assets.h"
#include "engine/render/sprite.h"

namespace eng {

TB_REGISTER(Image)

namespace {
// Built-in shapes first, then content textures; sprites made from textures are shared.
std::shared_ptr<Sprite> findSprite(const std::string& name, std::string* error) {
    if (auto s = Sprites::get(name)) return s;
    static std::unordered_map<std::string, std::shared_ptr<Sprite>> fromTextures;
    auto it = fromTextures.find(name);
    // A cached sprite counts only while it still holds the texture RenderAssets now returns for
    // the name; otherwise a new sprite replaces it.
    if (it != fromTextures.end() && it->second->texture == RenderAssets::texture(name))
        return it->second;
    auto tex = RenderAssets::texture(name, error);
    if (!tex) return nullptr;
    auto s = Sprite::fromTexture(tex, name);
    fromTextures[name] = s;
    return s;
}
}  // namespace

void FieldCodec<SpriteName>::read(const JsonValue& j, SpriteName& v, LoadContext& c) {
    if (!j.is_string()) c.fail("expected a sprite name, got " + describeJson(j));
    v.name = j.get<std::string>();
    std::string error;
    // An empty name passes, as it stands for the plain rectangle.
    if (!v.name.empty() && !findSprite(v.name, &error))
        c.fail("unknown sprite '" + v.name + "': not a built-in shape, and " + error);
}

void Image::reflect(Reflector<Image>& r) {
    r.field("sprite", &Image::sprite_)
        .field("imageType", &Image::type_)
        .field("fillMethod", &Image::fillMethod_)
        .field("fillAmount", &Image::fillAmount_)
        .field("fillOrigin", &Image::fillOrigin_)
        .field("fillClockwise", &Image::fillClockwise_)
        .field("preserveAspect", &Image::preserveAspect_)
        .field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier_);
}

void Image::setSprite(const std::string& name) {
    sprite_.name = name;
    resolvedOnce_ = false;
}

void Image::setSprite(std::shared_ptr<Sprite> sprite) {
    sprite_.name = sprite ? sprite->name : std::string();
    resolved_ = std::move(sprite);
    resolvedName_ = sprite_.name;
    resolvedOnce_ = true;
}

void Image::setFillAmount(float amount) {
    fillAmount_ = mathf::clamp01(amount);
}

std::shared_ptr<Sprite> Image::resolvedSprite() {
    // The name is compared too because the reflected field can change it without going through
    // setSprite. A failed lookup also counts as resolved, so the warning is not repeated every
    // frame.
    if (resolvedOnce_ && resolvedName_ == sprite_.name) return resolved_;
    resolvedOnce_ = true;
    resolvedName_ = sprite_.name;
    resolved_.reset();
    if (sprite_.name.empty()) return nullptr;
    std::string error;
    resolved_ = findSprite(sprite_.name, &error);
    if (!resolved_)
        Log::warning("Image on " + gameObject().path() + ": unknown sprite '" + sprite_.name +
                     "', drawn as a plain rectangle");
    return resolved_;
}

void Image::populate(const GraphicDrawContext& ctx, std::vector<Vertex2D>& out,
                     std::vector<TextRun>&, Texture*& texture) {
    std::shared_ptr<Sprite> s = resolvedSprite();
    if (!s) s = Sprites::get("white");
    SpriteDrawOptions o;
    o.type = type_;
    o.fillMethod = fillMethod_;
    o.fillAmount = mathf::clamp01(fillAmount_);  // scene files may say anything
    o.fillOrigin = fillOrigin_;
    o.fillClockwise = fillClockwise_;
    o.preserveAspect = preserveAspect_;
    // At 1.5 screen pixels per canvas unit and a multiplier of 2, one sprite pixel of border
    // covers 3 screen pixels.
    o.borderScale = ctx.scale * pixelsPerUnitMultiplier_;
    // Nothing is appended and `texture` stays as the caller set it.
    if (type_ == ImageType::Filled && o.fillAmount <= 0.f) return;
    appendSprite(out, *s, ctx.rect, ctx.color, o);
    texture = s->texture.get();
}

}  // namespace eng
