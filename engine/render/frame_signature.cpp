/*
 * Reduces a frame to three digests, for the cameras, the scene and the interface, so that two
 * frames can be compared without keeping either. Digest mixes values one word at a time into a
 * running state, and frameSignature() feeds it the passes, light, environment and overlay batches
 * in a fixed order. Meshes and textures enter by id and version rather than by content, so a
 * change in them shows up through their version.
 */
#include "engine/render/frame_signature.h"

#include <cstring>

#include "engine/render/shader_globals.h"

namespace eng {

namespace {

// Word-at-a-time mixing (a 64-bit multiply-xorshift per word): fast enough to run over the
// overlay's vertices every frame, and any changed bit changes the digest.
class Digest {
  public:
    // The result depends on the order of the words, and the added constant makes a zero word count
    // too, so the zeros written for missing objects hold their place.
    void word(uint64_t v) {
        h_ ^= v + 0x9E3779B97F4A7C15ull + (h_ << 6) + (h_ >> 2);
        h_ *= 0xFF51AFD7ED558CCDull;
        h_ ^= h_ >> 32;
    }
    // Compares bits, not values: 0.0 and -0.0 give different digests.
    void f(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        word(bits);
    }
    // Takes two floats per word, so a matrix costs 8 words instead of 16; an odd last float goes
    // in alone.
    void floats(const float* v, size_t count) {
        size_t i = 0;
        for (; i + 2 <= count; i += 2) {
            uint64_t pair;
            std::memcpy(&pair, v + i, sizeof pair);
            word(pair);
        }
        if (i < count) f(v[i]);
    }
    void ptr(const void* p) { word(reinterpret_cast<uintptr_t>(p)); }
    void color(const Color& c) { f(c.r), f(c.g), f(c.b), f(c.a); }
    void vec3(const Vec3& v) { f(v.x), f(v.y), f(v.z); }
    void rect(const ScreenRect& r) { f(r.x), f(r.y), f(r.width), f(r.height); }
    void mat(const Mat4& m) { floats(m.m, 16); }
    void material(const Material* m) {
        ptr(m);
        if (!m) return;
        word(m->version());
        // Textures change their pixels without the material knowing.
        for (const auto& [id, t] : m->textures()) {
            word(static_cast<uint64_t>(id));
            // The id goes in beside the version because another texture may happen to have the
            // same version.
            word(t ? t->id() : 0);
            word(t ? t->version() : 0);
        }
    }
    void texture(const Texture* t) {
        word(t ? t->id() : 0);
        word(t ? t->version() : 0);
    }
    void camera(const CameraData& c) {
        vec3(c.position);
        f(c.rotation.x), f(c.rotation.y), f(c.rotation.z), f(c.rotation.w);
        f(c.fieldOfView), f(c.nearClip), f(c.farClip);
        word(c.orthographic), f(c.orthographicSize);
        word(static_cast<uint64_t>(c.clearFlags));
        color(c.backgroundColor);
        word(c.allowHDR);
        rect(c.viewport);
        f(c.depth);
        word(c.cullingMask);
    }
    // The length goes first, so an item moving from the end of one list to the start of the next
    // changes the digest. Draw order counts as well.
    void items(const std::vector<DrawItem>& list) {
        word(list.size());
        for (const DrawItem& d : list) {
            word(d.mesh ? d.mesh->id() : 0);
            word(d.mesh ? d.mesh->version() : 0);
            material(d.material);
            word(static_cast<uint64_t>(d.subMesh));
            mat(d.world);
            word(d.layer);
            // Packs both flags into one word: casting alone is 1, receiving alone 2, both 3.
            word((d.castShadows ? 1u : 0u) | (d.receiveShadows ? 2u : 0u));
            word(static_cast<uint64_t>(d.sortingOrder));
        }
    }
    uint64_t value() const { return h_; }

  private:
    uint64_t h_ = 0x84222325CBF29CE4ull;
};

}  // namespace

FrameSignature frameSignature(const SceneFrame& frame, const std::vector<Batch2D>& overlays,
                              int width, int height) {
    FrameSignature out;
    Digest cams;
    for (const CameraPass& p : frame.passes) cams.camera(p.camera);
    out.cameras = cams.value();

    Digest d;
    // Folding in the camera digest makes any camera change a scene change as well.
    d.word(out.cameras);
    d.word(static_cast<uint64_t>(frame.quality));
    d.word(Shader::globalsVersion());
    d.word(frame.hasLight);
    if (frame.hasLight) {
        const LightData& l = frame.light;
        d.vec3(l.direction);
        d.color(l.color);
        d.f(l.intensity);
        d.word(l.shadows);
        d.f(l.shadowStrength);
    }
    d.color(frame.environment.ambient);
    d.material(frame.environment.skybox.get());
    d.f(frame.curvatureX), d.f(frame.curvatureY), d.f(frame.curveDistance);
    d.word(frame.passes.size());
    for (const CameraPass& p : frame.passes) {
        d.material(p.sky);
        d.items(p.opaque);
        d.items(p.transparent);
        d.word(p.shadows);
        // Casters count only while the pass draws shadows, as in FrameDamage::changedRegion().
        if (p.shadows) {
            d.mat(p.shadowMatrix);
            d.items(p.shadowCasters);
        }
    }
    out.scene = d.value();

    // A separate digest lets the interface change while the scene's stays equal. The drawable's
    // size is mixed in here alone.
    Digest ui;
    ui.word(static_cast<uint64_t>(width));
    ui.word(static_cast<uint64_t>(height));
    ui.word(overlays.size());
    for (const Batch2D& b : overlays) {
        ui.f(b.width()), ui.f(b.height()), ui.f(b.pixelScale());
        // The vertices are read below as a plain run of floats, eight to each, so padding or a new
        // field must stop the build.
        static_assert(sizeof(Vertex2D) == 8 * sizeof(float), "Vertex2D is eight floats");
        ui.word(b.vertices().size());
        ui.floats(reinterpret_cast<const float*>(b.vertices().data()), b.vertices().size() * 8);
        ui.word(b.commands().size());
        for (const Batch2D::Command& c : b.commands()) {
            ui.texture(c.texture);
            ui.word(c.first);
            ui.word(c.count);
            ui.word(c.clipped);
            // The rectangle of an unclipped command is left out, so leftover values there make no
            // difference.
            if (c.clipped) ui.rect(c.clip);
        }
    }
    out.interface = ui.value();
    return out;
}

}  // namespace eng
