#include "engine/physics/wheel.h"

#include <vector>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/wheel_solver.h"
#include "engine/physics/world_impl.h"

namespace eng::physics {

float FrictionCurve::evaluate(float slip) const {
    slip = std::fabs(slip);
    float v;
    if (slip <= extremumSlip)
        v = extremumSlip > 0 ? extremumValue * slip / extremumSlip : extremumValue;
    else if (slip < asymptoteSlip)
        v = extremumValue + (asymptoteValue - extremumValue) * (slip - extremumSlip) /
                                (asymptoteSlip - extremumSlip);
    else
        v = asymptoteValue;
    return std::max(0.f, v * stiffness);
}

float FrictionCurve::grip(float slip) const {
    if (std::fabs(slip) <= extremumSlip) return std::max(0.f, extremumValue * stiffness);
    return evaluate(slip);
}

bool Wheel::getGroundHit(WheelGroundHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

float Wheel::rpm() const { return spin_ * 60.f / (2.f * kPi); }

void Wheel::getWorldPose(Vec3& position, Quat& rotation) const {
    Pose wp = (body_ ? body_->pose() : Pose{}) * localPose_;
    Vec3 up = wp.rotation * Vec3::up();
    position = wp.transformPoint(center) - up * (std::max(0.f, suspensionDistance) - compression_);
    rotation = (wp.rotation * Quat::angleAxis(steerAngle, Vec3::up()) *
                Quat::angleAxis(angle_, Vec3::right()))
                   .normalized();
}

namespace {

constexpr int kIterations = 10;
constexpr float kMinLift = 0.5f;    // the spring's push is carried up to 60 degrees off its axis
constexpr float kDamperKnee = 1.f;  // m/s of compression speed
constexpr float kPlaneProbe = 0.7f;       // side rays, as a share of the radius ahead and behind
constexpr float kPlaneTolerance = 0.003f; // m
constexpr float kDamperFastShare = 0.25f;
constexpr float kBumpStopBias = 0.2f;  // share of a penetration pushed out per step
constexpr float kBumpStopMaxSpeed = 2.f;

// Splits the body's mass over its wheels so that, at rest, the wheel loads hold the body up
// without turning it: the smallest loads with sum m_i = M and zero moment about the centre of
// mass in the body's ground plane (x, z).
void computeSprungMasses(const std::vector<btVector3>& arms, float mass, std::vector<float>& out) {
    size_t n = arms.size();
    out.assign(n, mass);
    if (n == 1) return;
    btMatrix3x3 aat(0, 0, 0, 0, 0, 0, 0, 0, 0);
    float scale = 0;
    for (const btVector3& a : arms) scale = std::max(scale, float(a.length2()));
    for (const btVector3& a : arms) {
        btVector3 row(1, a.x(), a.z());
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) aat[i][j] += row[i] * row[j];
    }
    float eps = 1e-6f * std::max(1.f, scale);
    for (int i = 0; i < 3; ++i) aat[i][i] += eps;
    btVector3 y = aat.inverse() * btVector3(mass, 0, 0);
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        out[i] = std::max(0.f, float(y.x() + y.y() * arms[i].x() + y.z() * arms[i].z()));
        sum += out[i];
    }
    for (size_t i = 0; i < n; ++i) out[i] = sum > 0 ? out[i] * mass / sum : mass / float(n);
}

struct Work {
    Wheel* wheel;
    btVector3 r;       // contact point relative to the centre of mass
    btVector3 point;
    btVector3 up, t, s;
    btVector3 groundVel;
    Body* ground;
    float radius, inertia;
    float load;        // suspension impulse this step
    float kn, kt, ks;  // inverse effective masses
    bool bump;
    float bumpTarget;
    float pn = 0, pt = 0, ps = 0, brake = 0;
    float gripT, gripS;
};

}  // namespace

void WheelSolver::run(World& world, float h) {
    static std::vector<Wheel*> wheels;
    static std::vector<btVector3> arms;
    static std::vector<Work> work;
    static std::vector<float> sprung;
    for (Body* b : world.bodyList_) {
        if (!b->inWorld_ || b->wheels_.empty()) continue;
        btRigidBody& rb = *b->rb_;
        const bool dynamic = !b->kinematic_;
        const Pose bodyPose = b->pose();
        const float g = b->useGravity_ ? world.gravity().magnitude() : 0.f;

        wheels.clear();
        arms.clear();
        for (Wheel* w : b->wheels_) {
            if (!w->enabled) {
                w->grounded_ = false;
                continue;
            }
            wheels.push_back(w);
            Vec3 top = w->localPose_.transformPoint(w->center) - b->com_;
            arms.push_back(toBt(top));
        }
        if (wheels.empty()) continue;
        computeSprungMasses(arms, b->mass_, sprung);
        for (size_t i = 0; i < wheels.size(); ++i) wheels[i]->sprungMass_ = sprung[i];

        btVector3 v = rb.getLinearVelocity();
        btVector3 av = rb.getAngularVelocity();
        const btVector3 v0 = v, av0 = av;  // the damper sees the motion as it is
        const btVector3 lf = rb.getLinearFactor();
        const float invM = dynamic ? float(rb.getInvMass()) : 0.f;
        const btMatrix3x3 invI = dynamic ? rb.getInvInertiaTensorWorld()
                                         : btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0);
        const btVector3 com = rb.getCenterOfMassPosition();
        if (dynamic) {
            // What gravity and the step's other forces will add, so the grip can hold against them.
            v += (rb.getGravity() * lf + rb.getTotalForce() * invM) * h;
            av += invI * rb.getTotalTorque() * h;
        }
        auto applyImpulse = [&](const btVector3& j, const btVector3& r) {
            v += j * lf * invM;
            av += invI * r.cross(j * lf);
        };
        auto inverseMass = [&](const btVector3& d, const btVector3& r) {
            btVector3 dl = d * lf;
            return float(invM * dl.dot(d) + (invI * r.cross(dl)).cross(r).dot(d));
        };
        auto relVel = [&](const Work& k) { return v + av.cross(k.r) - k.groundVel; };

        work.clear();
        for (Wheel* w : wheels) {
            const float radius = std::max(1e-3f, w->radius);
            const float travel = std::max(0.f, w->suspensionDistance);
            const float inertia = std::max(1e-4f, 0.5f * std::max(0.01f, w->mass) * radius * radius);
            Pose wp = bodyPose * w->localPose_;
            Vec3 up = wp.rotation * Vec3::up();
            Vec3 top = wp.transformPoint(w->center);

            // Spin from the motor and the spin damping (implicit, so any rate is stable).
            w->spin_ += h * w->motorTorque / inertia;
            w->spin_ /= 1.f + h * std::max(0.f, w->wheelDampingRate) / inertia;

            // The tyre is a ball of the wheel's radius moved down the suspension axis: on a plane
            // under it (three rays agree) the contact follows from the plane; elsewhere (an edge,
            // a bend) the ball is swept from one radius above the top of the travel, so an edge
            // ahead is met by the front of the tyre, pushing it up and back, not by the hub.
            Quat steer = wp.rotation * Quat::angleAxis(w->steerAngle, Vec3::up());
            Vec3 fwd = steer * Vec3::forward();
            RaycastHit hit;
            float drop = 0;  // hub drop from the top of the travel; negative: pressed past it
            bool grounded = false;
            bool planar = false;
            const float probe = travel + 2 * radius;
            if (rayQuery(world, top, -up, probe, hit, false, b, true) &&
                Vec3::dot(hit.normal, up) > kMinLift) {
                planar = true;
                float across = Vec3::dot(-up, hit.normal);
                for (float side : {kPlaneProbe, -kPlaneProbe}) {
                    Vec3 start = top + fwd * (side * radius);
                    float expect = Vec3::dot(hit.point - start, hit.normal) / across;
                    RaycastHit o;
                    if (!rayQuery(world, start, -up, probe, o, false, b, true) ||
                        std::fabs(o.distance - expect) > kPlaneTolerance ||
                        Vec3::dot(o.normal, hit.normal) < 0.9995f) {
                        planar = false;
                        break;
                    }
                }
                if (planar) {
                    float lift = Vec3::dot(hit.normal, up);
                    drop = hit.distance - radius / lift;
                    grounded = drop <= travel;
                    hit.point = top - up * drop - hit.normal * radius;  // where the ball touches
                }
            }
            if (!planar) {
                if (sphereQuery(world, radius, top + up * radius, -up, travel + radius, hit, b)) {
                    grounded = true;
                    drop = hit.distance - radius;
                } else if (rayQuery(world, top, -up, travel + radius, hit, false, b, true)) {
                    grounded = true;  // the ball started inside something
                    drop = hit.distance - radius;
                }
            }
            w->grounded_ = grounded;
            if (!grounded) {
                w->compression_ = 0;
                w->hit_ = {};
                float stop = h * std::max(0.f, w->brakeTorque) / inertia;
                w->spin_ = std::fabs(w->spin_) <= stop ? 0.f : w->spin_ - std::copysign(stop, w->spin_);
                continue;
            }
            float hubDrop = std::clamp(drop, 0.f, travel);
            float compression = travel - hubDrop;
            w->compression_ = compression;
            Vec3 normal = hit.normal;
            float lift = std::max(kMinLift, Vec3::dot(normal, up));
            float penetration = std::max(0.f, -drop) * lift;

            Work k{};
            k.wheel = w;
            k.radius = radius;
            k.inertia = inertia;
            // The ground carries the load along the normal, so much that its share along the
            // suspension axis is the spring force (a tilted body on flat ground is not pushed
            // sideways, and an edge ahead pushes back).
            k.up = toBt(normal);
            k.point = toBt(hit.point + up * w->forceAppPointDistance);
            k.r = k.point - com;
            k.ground = hit.body && hit.body != b ? hit.body : nullptr;
            k.groundVel = k.ground ? toBt(k.ground->pointVelocity(hit.point)) : btVector3(0, 0, 0);
            btVector3 n = toBt(normal);
            btVector3 axle = toBt(steer * Vec3::right());
            k.t = axle.cross(n);
            if (k.t.length2() < 1e-8f) k.t = toBt(fwd);
            k.t.normalize();
            k.s = n.cross(k.t).normalized();
            k.kn = inverseMass(k.up, k.r);
            k.kt = inverseMass(k.t, k.r);
            k.ks = inverseMass(k.s, k.r);

            // Spring (carrying the wheel's share of the weight at the target position) and damper.
            const SuspensionSpring& sp = w->suspensionSpring;
            float target = std::clamp(sp.targetPosition, 0.f, 1.f) * travel;
            // Compression speed: the approach along the normal, seen along the axis.
            float speed = float(-(v0 + av0.cross(k.r) - k.groundVel).dot(n)) / lift;  // > 0 compressing
            float spring = w->sprungMass_ * g + sp.spring * (compression - target);
            // Digressive, like a real damper's valving: full rate up to the knee, a quarter of it
            // beyond, so a hit on an edge does not kick like a rigid blow.
            float slow = std::clamp(speed, -kDamperKnee, kDamperKnee);
            float damper = sp.damper * (slow + kDamperFastShare * (speed - slow));
            if (k.kn > 0) {
                float cap = std::fabs(speed) * lift * lift / (k.kn * h);  // never reverse the motion in one step
                damper = std::clamp(damper, -cap, cap);
            }
            k.load = std::max(0.f, spring + damper) / lift * h;
            applyImpulse(k.up * k.load, k.r);

            // The end of the travel stops the body like a rigid contact: no faster approach than
            // reaches it within this step, and out again when pressed past it.
            k.bump = true;
            k.bumpTarget = drop > 0 ? -drop * lift / h
                                    : std::min(kBumpStopBias * penetration / h, kBumpStopMaxSpeed);
            k.gripT = w->forwardFriction.grip(w->hit_.forwardSlip);
            k.gripS = w->sidewaysFriction.grip(w->hit_.sidewaysSlip);

            w->hit_ = {};
            w->hit_.point = hit.point;
            w->hit_.normal = hit.normal;
            w->hit_.forwardDir = toEng(k.t);
            w->hit_.sidewaysDir = toEng(k.s);
            w->hit_.shape = hit.shape;
            w->hit_.shapeId = hit.shape ? hit.shape->id() : 0;
            w->hit_.body = hit.body;
            work.push_back(k);
        }

        for (int it = 0; it < kIterations; ++it) {
            for (Work& k : work) {
                Wheel* w = k.wheel;
                if (k.kn > 0) {
                    float vn = float(relVel(k).dot(k.up));
                    float np = std::max(0.f, k.pn + (k.bumpTarget - vn) / k.kn);
                    applyImpulse(k.up * (np - k.pn), k.r);
                    k.pn = np;
                }
                if (w->brakeTorque > 0) {
                    float limit = w->brakeTorque * h;
                    float nb = std::clamp(k.brake - w->spin_ * k.inertia, -limit, limit);
                    w->spin_ += (nb - k.brake) / k.inertia;
                    k.brake = nb;
                }
                float load = k.load + k.pn;
                {
                    float limit = k.gripT * load;
                    float slip = float(relVel(k).dot(k.t)) - w->spin_ * k.radius;
                    float denom = k.kt + k.radius * k.radius / k.inertia;
                    float np = std::clamp(k.pt - slip / denom, -limit, limit);
                    float d = np - k.pt;
                    applyImpulse(k.t * d, k.r);
                    w->spin_ -= d * k.radius / k.inertia;
                    k.pt = np;
                }
                if (k.ks > 0) {
                    float limit = k.gripS * load;
                    float slip = float(relVel(k).dot(k.s));
                    float np = std::clamp(k.ps - slip / k.ks, -limit, limit);
                    applyImpulse(k.s * (np - k.ps), k.r);
                    k.ps = np;
                }
            }
        }

        for (Work& k : work) {
            Wheel* w = k.wheel;
            btVector3 j = k.up * (k.load + k.pn) + k.t * k.pt + k.s * k.ps;
            if (dynamic) rb.applyImpulse(j, k.r);
            if (k.ground && !k.ground->isKinematic()) k.ground->impulse(-toEng(j), toEng(k.point));
            btVector3 rv = relVel(k);
            w->hit_.force = (k.load + k.pn) / h;
            w->hit_.forwardSlip = float(rv.dot(k.t)) - w->spin_ * k.radius;
            w->hit_.sidewaysSlip = float(rv.dot(k.s));
        }
        for (Wheel* w : wheels) {
            w->spin_ = std::clamp(w->spin_, -Wheel::kMaxSpin, Wheel::kMaxSpin);
            w->angle_ = std::fmod(w->angle_ + w->spin_ * h * kRad2Deg, 360.f);
            if (w->angle_ < 0) w->angle_ += 360.f;
        }
        if (dynamic) rb.activate(true);
    }
}

}  // namespace eng::physics
