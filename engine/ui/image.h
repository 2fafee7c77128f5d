#pragma once
// A coloured rectangle or sprite. The sprite is a name: a built-in shape drawn by code (see
// engine/render/sprite.h: "panel", "circle", "arrow_left", "lock", "star", "pause", "gear",
// ...) or a texture of the content folder (content/textures/NAME.png). No name draws a plain
// rectangle. Images can be sliced (nine-slice borders keep their size while the middle
// stretches) or filled: only fillAmount (0..1) of the image shows, cut horizontally,
// vertically or around the centre, from fillOrigin.
#include <memory>
#include <optional>
#include <string>

#include "engine/ui/graphic.h"

namespace eng {

struct Sprite;

// A sprite name as a scene field: a name that is neither a built-in sprite nor a texture of
// the content folder is a fault in the file.
struct SpriteName {
    std::string name;
};
template <>
struct FieldCodec<SpriteName> {
    static constexpr FieldKind kind = FieldKind::String;
    static std::string typeName() { return "sprite name"; }
    static void read(const JsonValue& j, SpriteName& v, LoadContext& c);
    static Json write(const SpriteName& v) { return v.name; }
    static void copy(SpriteName& d, const SpriteName& s, const CopyContext&) { d = s; }
    static Value toValue(const SpriteName& v) { return v.name; }
    static bool fromValue(SpriteName& v, const Value& x) {
        if (auto* s = std::get_if<std::string>(&x)) {
            v.name = *s;
            return true;
        }
        return false;
    }
};

class Image final : public Graphic {
    TB_COMPONENT(Image, Graphic)
  public:
    const std::string& sprite() const { return sprite_.name; }
    // An unknown name draws a plain rectangle (and is logged once).
    void setSprite(const std::string& name);
    // A sprite made in code, e.g. from a texture.
    void setSprite(std::shared_ptr<Sprite> sprite);

    ImageType imageType() const { return type_; }
    void setImageType(ImageType t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m) { fillMethod_ = m; }
    // Always has a value for an image; kept within 0..1.
    std::optional<float> fillAmount() const override { return mathf::clamp01(fillAmount_); }
    void setFillAmount(float amount);
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin) { fillOrigin_ = origin; }
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool on) { fillClockwise_ = on; }
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { preserveAspect_ = on; }

    // The sprite drawn, resolved from the name; null for a plain rectangle.
    std::shared_ptr<Sprite> resolvedSprite();

    void populate(const GraphicDrawContext& ctx, std::vector<Vertex2D>& out,
                  std::vector<TextRun>& runs, Texture*& texture) override;

    static void reflect(Reflector<Image>& r);

  private:
    SpriteName sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1.f;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    float pixelsPerUnitMultiplier_ = 1.f;  // sliced borders: canvas units per sprite pixel

    std::shared_ptr<Sprite> resolved_;
    std::string resolvedName_;
    bool resolvedOnce_ = false;
};

}  // namespace eng
