#include "engine/physics/wheel_solver.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/wheel.h"
#include "engine/physics/world_impl.h"

namespace eng::physics {

namespace {

constexpr int kIterations = 10;
constexpr float kMinLift = 0.5f;     // the spring's push is carried up to 60 degrees off its axis
constexpr float kDamperKnee = 1.f;   // m/s of compression speed
constexpr float kPlaneProbe = 0.7f;  // side rays, as a share of the radius ahead and behind
constexpr float kPlaneTolerance = 0.003f;  // m
constexpr float kDamperFastShare = 0.25f;
constexpr float kBumpStopBias = 0.2f;  // share of a penetration pushed out per step
constexpr float kBumpStopMaxSpeed = 2.f;
constexpr float kWallReach = 0.02f;  // m beyond the tyre, plus what the hub moves in a step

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

}  // namespace

// Where a wheel is this step and what it is made of.
struct WheelSolver::WheelFrame {
    float radius, travel, inertia;
    Vec3 up;       // the suspension axis, upwards
    Vec3 top;      // the hub at full compression
    Quat steer;    // the wheel's rotation with its steering
    Vec3 forward;  // the way it rolls
};

// What the tyre stands on: the hit and how far the hub hangs below the top of the travel
// (negative: pressed past it).
struct WheelSolver::GroundHit {
    RaycastHit hit;
    float drop = 0;
    bool grounded = false;
};

// A wall beside the tyre.
struct WheelSolver::WallHit {
    Vec3 point;          // on the face
    Vec3 normal;         // out of the face, towards the hub
    float distance = 0;  // from the tyre to the face; negative: the tyre is inside it
};

namespace {

WheelSolver::WheelFrame frameOf(const Pose& bodyPose, const Wheel& w) {
    WheelSolver::WheelFrame f;
    f.radius = std::max(1e-3f, w.radius);
    f.travel = std::max(0.f, w.suspensionDistance);
    f.inertia = std::max(1e-4f, 0.5f * std::max(0.01f, w.mass) * f.radius * f.radius);
    Pose wp = bodyPose * w.localPose();
    f.up = wp.rotation * Vec3::up();
    f.top = wp.transformPoint(w.center);
    f.steer = wp.rotation * Quat::angleAxis(w.steerAngle, Vec3::up());
    f.forward = f.steer * Vec3::forward();
    return f;
}

// The tyre is a ball of the wheel's radius moved down the suspension axis: on a plane under it
// (three rays agree) the contact follows from the plane; elsewhere (an edge, a bend) the ball is
// swept from one radius above the top of the travel, so an edge ahead is met by the front of the
// tyre, pushing it up and back, not by the hub.
WheelSolver::GroundHit findGround(const World& world, const Body& body,
                                  const WheelSolver::WheelFrame& f) {
    WheelSolver::GroundHit g;
    RaycastHit& hit = g.hit;
    const Vec3 up = f.up, top = f.top;
    const float radius = f.radius, travel = f.travel;
    bool planar = false;
    const float probe = travel + 2 * radius;
    if (rayQuery(world, top, -up, probe, hit, false, &body, true) &&
        Vec3::dot(hit.normal, up) > kMinLift) {
        planar = true;
        float across = Vec3::dot(-up, hit.normal);
        for (float side : {kPlaneProbe, -kPlaneProbe}) {
            Vec3 start = top + f.forward * (side * radius);
            float expect = Vec3::dot(hit.point - start, hit.normal) / across;
            RaycastHit o;
            if (!rayQuery(world, start, -up, probe, o, false, &body, true) ||
                std::fabs(o.distance - expect) > kPlaneTolerance ||
                Vec3::dot(o.normal, hit.normal) < 0.9995f) {
                planar = false;
                break;
            }
        }
        if (planar) {
            float lift = Vec3::dot(hit.normal, up);
            g.drop = hit.distance - radius / lift;
            g.grounded = g.drop <= travel;
            hit.point = top - up * g.drop - hit.normal * radius;  // where the ball touches
        }
    }
    if (!planar) {
        if (sphereQuery(world, radius, top + up * radius, -up, travel + radius, hit, &body)) {
            g.grounded = true;
            g.drop = hit.distance - radius;
        } else if (rayQuery(world, top, -up, travel + radius, hit, false, &body, true)) {
            g.grounded = true;  // the ball started inside something
            g.drop = hit.distance - radius;
        }
    }
    return g;
}

// The point of triangle abc closest to p.
btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                            const btVector3& c) {
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    btVector3 bp = p - b;
    btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    btVector3 cp = p - c;
    btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// The nearest wall within reach of the tyre: a face of the terrain steeper than 60 degrees that
// meets the tyre from the side (at an edge: from the edge to the hub, too, so a gentle slope
// whose near corner is ahead of the hub is ground) and that reaches up to where the ground
// search's sweep starts. A face the sweep meets on its way down is ground the suspension climbs
// (a step's edge); one beside its start is out of its sight.
struct WallSearch : btTriangleCallback {
    btTransform toWorld;
    btVector3 hub, sweepStart;
    btVector3 level;  // against gravity
    float radius = 0, reach = 0;
    bool found = false;
    WheelSolver::WallHit nearest;

    void processTriangle(btVector3* t, int, int) override {
        btVector3 a = toWorld(t[0]), b = toWorld(t[1]), c = toWorld(t[2]);
        btVector3 face = (b - a).cross(c - a);
        if (face.length2() < 1e-12f) return;
        face.normalize();
        btVector3 point = closestOnTriangle(hub, a, b, c);
        btVector3 off = hub - point;
        float gap = float(off.length());
        btVector3 n = gap > 1e-5f ? off / gap : face;
        if (off.dot(face) < 0) face = -face;  // the side the hub is on
        if (face.dot(level) >= kMinLift || n.dot(level) >= kMinLift) return;
        float distance = gap - radius;
        if (distance >= reach || (found && distance >= nearest.distance)) return;
        btVector3 fromStart = sweepStart - closestOnTriangle(sweepStart, a, b, c);
        if (float(fromStart.length()) >= radius + reach) return;
        found = true;
        nearest.point = toEng(point);
        nearest.normal = toEng(n);
        nearest.distance = distance;
    }
};

// Gathers the fixed terrain meshes whose bounds the ball round the hub overlaps; obstacles and
// bodies meet the chassis, as they always have.
struct TerrainNearby : btBroadphaseAabbCallback {
    WallSearch* search = nullptr;
    btVector3 lo, hi;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectTag* tag = tagOf(o);
        if (!tag || tag->body || !tag->shape || tag->shape->isTrigger()) return true;
        if (tag->shape->desc().type != ShapeType::Mesh) return true;
        if (!o->getCollisionShape()->isConcave()) return true;
        auto* mesh = static_cast<const btConcaveShape*>(o->getCollisionShape());
        search->toWorld = o->getWorldTransform();
        btTransform toLocal = search->toWorld.inverse();
        btVector3 centre = toLocal(search->hub), half = (hi - lo) * 0.5f;
        mesh->processAllTriangles(search, centre - half, centre + half);
        return true;
    }
};

// The ground search sweeps the tyre along its suspension axis only, so a wall the wheel runs
// into (a pit's far side, a tall step) is not met by it and the tyre would pass inside: look for
// one round the hub.
bool findWall(const World& world, const WheelSolver::WheelFrame& f,
              const WheelSolver::GroundHit& ground, const WheelSolver::BodyMotion& motion, float h,
              WheelSolver::WallHit& wall) {
    const float hubDrop = ground.grounded ? std::clamp(ground.drop, 0.f, f.travel) : f.travel;
    const Vec3 hub = f.top - f.up * hubDrop;
    const btVector3 arm = toBt(hub) - motion.centreOfMass;
    const float speed = float((motion.velocity + motion.angularVelocity.cross(arm)).length());
    // Far enough to see a face the hub reaches within the step.
    const float reach = std::min(f.radius, kWallReach + speed * h);
    const Vec3 g = world.gravity();
    WallSearch search;
    search.hub = toBt(hub);
    search.sweepStart = toBt(f.top + f.up * f.radius);
    search.level = toBt(g.sqrMagnitude() > 0 ? -g.normalized() : f.up);
    search.radius = f.radius;
    search.reach = reach;
    TerrainNearby nearby;
    nearby.search = &search;
    const btVector3 half(f.radius + reach, f.radius + reach, f.radius + reach);
    nearby.lo = search.hub - half;
    nearby.hi = search.hub + half;
    world.bullet().getBroadphase()->aabbTest(nearby.lo, nearby.hi, nearby);
    if (!search.found) return false;
    wall = search.nearest;
    return true;
}

}  // namespace

void WheelSolver::BodyMotion::applyImpulse(const btVector3& impulse, const btVector3& arm) {
    velocity += impulse * linearFactor * inverseMass;
    angularVelocity += inverseInertia * arm.cross(impulse * linearFactor);
}

float WheelSolver::BodyMotion::inverseMassAlong(const btVector3& direction,
                                                const btVector3& arm) const {
    btVector3 dl = direction * linearFactor;
    return float(inverseMass * dl.dot(direction) +
                 (inverseInertia * arm.cross(dl)).cross(arm).dot(direction));
}

btVector3 WheelSolver::Contact::relativeVelocity(const BodyMotion& motion) const {
    return motion.velocity + motion.angularVelocity.cross(arm) - groundVelocity;
}

void WheelSolver::run(World& world, float h) {
    for (Body* b : world.bodyList_) {
        if (!b->inWorld_ || b->wheels_.empty()) continue;
        if (!gatherWheels(*b)) continue;
        BodyMotion motion = motionOf(*b, h);
        makeContacts(world, *b, motion, h);
        for (int it = 0; it < kIterations; ++it)
            for (Contact& c : contacts_) solveContact(c, motion, h);
        applyContacts(*b, motion, h);
        advanceSpins(h);
        if (!b->kinematic_) b->rb_->activate(true);
    }
}

bool WheelSolver::gatherWheels(Body& body) {
    wheels_.clear();
    arms_.clear();
    for (Wheel* w : body.wheels_) {
        if (!w->enabled) {
            w->grounded_ = false;
            continue;
        }
        wheels_.push_back(w);
        Vec3 top = w->localPose_.transformPoint(w->center) - body.com_;
        arms_.push_back(toBt(top));
    }
    if (wheels_.empty()) return false;
    computeSprungMasses(arms_, body.mass_, sprungMasses_);
    for (size_t i = 0; i < wheels_.size(); ++i) wheels_[i]->sprungMass_ = sprungMasses_[i];
    return true;
}

WheelSolver::BodyMotion WheelSolver::motionOf(const Body& body, float h) const {
    const btRigidBody& rb = *body.rb_;
    const bool dynamic = !body.kinematic_;
    BodyMotion m;
    m.velocity = rb.getLinearVelocity();
    m.angularVelocity = rb.getAngularVelocity();
    m.velocityAtStart = m.velocity;  // the damper sees the motion as it is
    m.angularVelocityAtStart = m.angularVelocity;
    m.linearFactor = rb.getLinearFactor();
    m.inverseMass = dynamic ? float(rb.getInvMass()) : 0.f;
    m.inverseInertia =
        dynamic ? rb.getInvInertiaTensorWorld() : btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0);
    m.centreOfMass = rb.getCenterOfMassPosition();
    if (dynamic) {
        // What gravity and the step's other forces will add, so the grip can hold against them.
        m.velocity += (rb.getGravity() * m.linearFactor + rb.getTotalForce() * m.inverseMass) * h;
        m.angularVelocity += m.inverseInertia * rb.getTotalTorque() * h;
    }
    return m;
}

void WheelSolver::spinUp(Wheel& w, float inertia, float h) {
    // Implicit spin damping, so any rate is stable.
    w.spin_ += h * w.motorTorque / inertia;
    w.spin_ /= 1.f + h * std::max(0.f, w.wheelDampingRate) / inertia;
}

void WheelSolver::spinInTheAir(Wheel& w, float inertia, float h) {
    w.compression_ = 0;
    w.hit_ = {};
    float stop = h * std::max(0.f, w.brakeTorque) / inertia;
    w.spin_ = std::fabs(w.spin_) <= stop ? 0.f : w.spin_ - std::copysign(stop, w.spin_);
}

void WheelSolver::makeContacts(const World& world, Body& body, BodyMotion& motion, float h) {
    const Pose bodyPose = body.pose();
    const float gravity = body.useGravity_ ? world.gravity().magnitude() : 0.f;
    contacts_.clear();
    for (Wheel* w : wheels_) {
        const WheelFrame frame = frameOf(bodyPose, *w);
        spinUp(*w, frame.inertia, h);
        const GroundHit ground = findGround(world, body, frame);
        w->grounded_ = ground.grounded;
        WallHit wall;
        const bool againstWall = findWall(world, frame, ground, motion, h, wall);
        if (ground.grounded)
            contacts_.push_back(contactOf(*w, frame, ground, body, motion, gravity, h));
        else
            spinInTheAir(*w, frame.inertia, h);
        if (againstWall) contacts_.push_back(wallContactOf(*w, wall, motion, h));
    }
}

WheelSolver::Contact WheelSolver::contactOf(Wheel& w, const WheelFrame& frame,
                                            const GroundHit& ground, const Body& body,
                                            BodyMotion& motion, float g, float h) {
    const RaycastHit& hit = ground.hit;
    const float drop = ground.drop;
    const float travel = frame.travel;
    const Vec3 up = frame.up;
    float hubDrop = std::clamp(drop, 0.f, travel);
    float compression = travel - hubDrop;
    w.compression_ = compression;
    Vec3 normal = hit.normal;
    float lift = std::max(kMinLift, Vec3::dot(normal, up));
    float penetration = std::max(0.f, -drop) * lift;

    Contact k;
    k.wheel = &w;
    k.radius = frame.radius;
    k.inertia = frame.inertia;
    // The ground carries the load along the normal, so much that its share along the
    // suspension axis is the spring force (a tilted body on flat ground is not pushed
    // sideways, and an edge ahead pushes back).
    k.normal = toBt(normal);
    k.point = toBt(hit.point + up * w.forceAppPointDistance);
    k.arm = k.point - motion.centreOfMass;
    k.ground = hit.body && hit.body != &body ? hit.body : nullptr;
    k.groundVelocity = k.ground ? toBt(k.ground->pointVelocity(hit.point)) : btVector3(0, 0, 0);
    btVector3 n = toBt(normal);
    btVector3 axle = toBt(frame.steer * Vec3::right());
    k.forward = axle.cross(n);
    if (k.forward.length2() < 1e-8f) k.forward = toBt(frame.forward);
    k.forward.normalize();
    k.side = n.cross(k.forward).normalized();
    k.inverseMassNormal = motion.inverseMassAlong(k.normal, k.arm);
    k.inverseMassForward = motion.inverseMassAlong(k.forward, k.arm);
    k.inverseMassSide = motion.inverseMassAlong(k.side, k.arm);

    // Spring (carrying the wheel's share of the weight at the target position) and damper.
    const SuspensionSpring& sp = w.suspensionSpring;
    float target = std::clamp(sp.targetPosition, 0.f, 1.f) * travel;
    // Compression speed: the approach along the normal, seen along the axis; > 0 compressing.
    float speed = float(-(motion.velocityAtStart + motion.angularVelocityAtStart.cross(k.arm) -
                          k.groundVelocity)
                             .dot(n)) /
                  lift;
    float spring = w.sprungMass_ * g + sp.spring * (compression - target);
    // Digressive, like a real damper's valving: full rate up to the knee, a quarter of it
    // beyond, so a hit on an edge does not kick like a rigid blow.
    float slow = std::clamp(speed, -kDamperKnee, kDamperKnee);
    float damper = sp.damper * (slow + kDamperFastShare * (speed - slow));
    if (k.inverseMassNormal > 0) {
        // Never reverse the motion in one step.
        float cap = std::fabs(speed) * lift * lift / (k.inverseMassNormal * h);
        damper = std::clamp(damper, -cap, cap);
    }
    k.suspensionImpulse = std::max(0.f, spring + damper) / lift * h;
    motion.applyImpulse(k.normal * k.suspensionImpulse, k.arm);

    // The end of the travel stops the body like a rigid contact: no faster approach than
    // reaches it within this step, and out again when pressed past it.
    k.bumpStopSpeed =
        drop > 0 ? -drop * lift / h : std::min(kBumpStopBias * penetration / h, kBumpStopMaxSpeed);
    k.forwardGrip = w.forwardFriction.grip(w.hit_.forwardSlip);
    k.sideGrip = w.sidewaysFriction.grip(w.hit_.sidewaysSlip);

    w.hit_ = {};
    w.hit_.point = hit.point;
    w.hit_.normal = hit.normal;
    w.hit_.forwardDir = toEng(k.forward);
    w.hit_.sidewaysDir = toEng(k.side);
    w.hit_.shape = hit.shape;
    w.hit_.shapeId = hit.shape ? hit.shape->id() : 0;
    w.hit_.body = hit.body;
    return k;
}

WheelSolver::Contact WheelSolver::wallContactOf(Wheel& w, const WallHit& wall, BodyMotion& motion,
                                                float h) {
    Contact k;
    k.wheel = &w;
    k.wall = true;
    k.forward = k.side = k.groundVelocity = btVector3(0, 0, 0);
    k.normal = toBt(wall.normal);
    k.point = toBt(wall.point);
    k.arm = k.point - motion.centreOfMass;
    k.inverseMassNormal = motion.inverseMassAlong(k.normal, k.arm);
    // Like the bump stop: no faster approach than reaches the face within the step, and out
    // again when inside it.
    k.bumpStopSpeed = wall.distance > 0
                          ? -wall.distance / h
                          : std::min(kBumpStopBias * -wall.distance / h, kBumpStopMaxSpeed);
    return k;
}

// One pass of the contact's impulses: the bump stop, the brake on the spin, then the grip along
// and across the tyre, each limited by the load so far.
void WheelSolver::solveContact(Contact& k, BodyMotion& motion, float h) {
    Wheel* w = k.wheel;
    if (k.inverseMassNormal > 0) {
        float vn = float(k.relativeVelocity(motion).dot(k.normal));
        float np = std::max(0.f, k.normalImpulse + (k.bumpStopSpeed - vn) / k.inverseMassNormal);
        motion.applyImpulse(k.normal * (np - k.normalImpulse), k.arm);
        k.normalImpulse = np;
    }
    if (k.wall) return;
    if (w->brakeTorque > 0) {
        float limit = w->brakeTorque * h;
        float nb = std::clamp(k.brakeImpulse - w->spin_ * k.inertia, -limit, limit);
        w->spin_ += (nb - k.brakeImpulse) / k.inertia;
        k.brakeImpulse = nb;
    }
    float load = k.suspensionImpulse + k.normalImpulse;
    {
        float limit = k.forwardGrip * load;
        float slip = float(k.relativeVelocity(motion).dot(k.forward)) - w->spin_ * k.radius;
        float denom = k.inverseMassForward + k.radius * k.radius / k.inertia;
        float np = std::clamp(k.forwardImpulse - slip / denom, -limit, limit);
        float d = np - k.forwardImpulse;
        motion.applyImpulse(k.forward * d, k.arm);
        w->spin_ -= d * k.radius / k.inertia;
        k.forwardImpulse = np;
    }
    if (k.inverseMassSide > 0) {
        float limit = k.sideGrip * load;
        float slip = float(k.relativeVelocity(motion).dot(k.side));
        float np = std::clamp(k.sideImpulse - slip / k.inverseMassSide, -limit, limit);
        motion.applyImpulse(k.side * (np - k.sideImpulse), k.arm);
        k.sideImpulse = np;
    }
}

void WheelSolver::applyContacts(Body& body, const BodyMotion& motion, float h) {
    for (Contact& k : contacts_) {
        Wheel* w = k.wheel;
        btVector3 j = k.normal * (k.suspensionImpulse + k.normalImpulse) +
                      k.forward * k.forwardImpulse + k.side * k.sideImpulse;
        if (!body.kinematic_) body.rb_->applyImpulse(j, k.arm);
        if (k.ground && !k.ground->isKinematic()) k.ground->impulse(-toEng(j), toEng(k.point));
        if (k.wall) continue;  // the wheel's ground hit is its suspension's
        btVector3 rv = k.relativeVelocity(motion);
        w->hit_.force = (k.suspensionImpulse + k.normalImpulse) / h;
        w->hit_.forwardSlip = float(rv.dot(k.forward)) - w->spin_ * k.radius;
        w->hit_.sidewaysSlip = float(rv.dot(k.side));
    }
}

void WheelSolver::advanceSpins(float h) {
    for (Wheel* w : wheels_) {
        w->spin_ = std::clamp(w->spin_, -Wheel::kMaxSpin, Wheel::kMaxSpin);
        w->angle_ = std::fmod(w->angle_ + w->spin_ * h * kRad2Deg, 360.f);
        if (w->angle_ < 0) w->angle_ += 360.f;
    }
}

}  // namespace eng::physics
