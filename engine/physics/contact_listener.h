#pragma once
// What a component implements to hear about its object's contacts and trigger overlaps. The
// physics system calls these after each simulation step on every enabled component of the
// object that derives from this (next to its component base):
//
//   class Crate : public eng::Behaviour, public eng::ContactListener { ... };
//
// Contacts go to the object of the rigid body the collider belongs to; triggers go to the
// collider's own object and, when it differs, to its rigid body's object.
namespace eng {

class Collider;
struct Collision;

class ContactListener {
  public:
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

  protected:
    ~ContactListener() = default;
};

}  // namespace eng
