/*
 * Play() creates one child object per piece and records its motion in pieces_; update() then
 * moves, turns and fades the pieces by the frame time and destroys each one when its age reaches
 * `lifetime`. Disabling the component destroys those still in flight. A second Play() adds to the
 * pieces already there.
 */
#include "menus/particle_burst.h"

#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"

namespace game {

namespace {
constexpr float kPi = 3.14159265f;
}

TB_REGISTER(ParticleBurst)

void ParticleBurst::reflect(eng::Reflector<ParticleBurst>& r) {
    r.field("count", &ParticleBurst::count)
        .field("lifetime", &ParticleBurst::lifetime)
        .field("speed", &ParticleBurst::speed)
        .field("gravity", &ParticleBurst::gravity)
        .field("pieceSize", &ParticleBurst::pieceSize)
        .field("colors", &ParticleBurst::colors);
    r.op("Play", &ParticleBurst::Play);
}

void ParticleBurst::Play() {
    if (!gameObject().activeInHierarchy()) return;
    for (int i = 0; i < count; ++i) {
        eng::Object* o = eng::Object::create("Confetti" + std::to_string(i), &transform());
        auto* rt = o->addComponent<eng::RectTransform>();
        rt->setSizeDelta(pieceSize);
        auto* img = o->addComponent<eng::Image>();
        img->setRaycastTarget(false);
        if (!colors.empty()) img->setColor(colors[size_t(random_.range(0, int(colors.size())))]);
        Piece p;
        p.object.reset(o);
        // Thrown up in a fan, some faster than others.
        float a = random_.range(-0.45f, 0.45f) * kPi + kPi / 2;
        // The angle above runs from 9 to 171 degrees (90 plus or minus 81), so no piece starts
        // downwards; at the default speed, v lies between 405 and 900.
        float v = speed * random_.range(0.45f, 1.f);
        p.velocity = {std::cos(a) * v, std::sin(a) * v};
        p.angle = random_.range(0.f, 360.f);
        p.spin = random_.range(-720.f, 720.f);
        p.age = -random_.range(0.f, 0.08f);  // a ragged start
        rt->setAnchoredPosition(p.position);
        pieces_.push_back(std::move(p));
    }
}

void ParticleBurst::update() {
    float dt = eng::Time::deltaTime();
    // The loop head has no increment: erasing moves the next piece into slot i, and `p` no longer
    // refers to the removed one, hence the `continue`.
    for (size_t i = 0; i < pieces_.size();) {
        Piece& p = pieces_[i];
        eng::Object* o = p.object.get();
        p.age += dt;
        if (!o || p.age >= lifetime) {
            if (o) eng::Object::destroy(o);
            pieces_.erase(pieces_.begin() + long(i));
            continue;
        }
        // Ages start up to 0.08 s below zero, and a piece waits in place until its age passes
        // zero.
        if (p.age > 0) {
            p.velocity.y -= gravity * dt;
            // A frame of 0.02 s keeps 0.976 of the velocity. The 0.9 cap leaves a tenth after a
            // very long frame, where the factor could otherwise turn negative and reverse the
            // motion.
            p.velocity = p.velocity * (1.f - std::fmin(0.9f, 1.2f * dt));  // air drag
            p.position = p.position + p.velocity * dt;
            p.angle += p.spin * dt;
        }
        if (auto* rt = o->getComponent<eng::RectTransform>()) rt->setAnchoredPosition(p.position);
        o->transform().setLocalEulerAngles({0, 0, p.angle});
        if (auto* img = o->getComponent<eng::Image>()) {
            float left = lifetime - p.age;
            eng::Color c = img->color();
            // Opaque until the last half second, then linear: with 0.25 s left alpha is 0.5. This
            // replaces any alpha given in `colors`.
            c.a = left < 0.5f ? std::fmax(0.f, left / 0.5f) : 1.f;
            img->setColor(c);
        }
        ++i;
    }
}

void ParticleBurst::onDisable() {
    clearPieces();
}

void ParticleBurst::clearPieces() {
    for (auto& p : pieces_)
        if (eng::Object* o = p.object.get()) eng::Object::destroy(o);
    pieces_.clear();
}

}  // namespace game
