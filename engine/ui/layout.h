#pragma once
// Interface layout: where each object under a canvas sits on the screen.
//
// A root canvas covers the screen; every object below it has a rectangle in its own frame
// (relative to its pivot, in canvas units) and a map from that frame to screen pixels. The
// map of a child is its parent's map times the child's local position, z rotation and scale,
// so moving, turning or scaling a panel carries its children along. Objects without a
// RectTransform share their parent's rectangle and are placed by their Transform alone.
#include <optional>

#include "engine/core/math.h"
#include "engine/render/render_types.h"

namespace eng {

class Canvas;
class Component;
class Object;
class Transform;

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this after o: (this * o).apply(p) == this->apply(o.apply(p)).
    Affine2 operator*(const Affine2& o) const;
    // False (and identity) for a map that squashes the plane to a line.
    bool inverse(Affine2& out) const;
    float scaleX() const;
    float scaleY() const;
    float rotationDegrees() const;
    bool hasRotation() const { return b != 0.f || c != 0.f; }
    static Affine2 trs(Vec2 translation, float degrees, Vec2 scale);
};

struct LayoutNode {
    Affine2 toScreen;
    ScreenRect rect;  // in the node's own frame: the pivot is at (0, 0)
    // Where the rectangle lands on screen: its corners' bounding box.
    ScreenRect screenBounds() const;
    bool contains(Vec2 screenPoint) const;
    // The point in the node's frame; false when the map cannot be inverted.
    bool toLocal(Vec2 screenPoint, Vec2& local) const;
};

// Components by their registered type: cheaper than a dynamic_cast per component in the
// passes that visit every element each frame.
template <class T>
T* componentOf(const Object& o);
template <class T>
bool isComponent(const Component& c);

// The root canvas an object is drawn by: the topmost canvas among it and its ancestors.
Canvas* rootCanvasOf(const Transform& t);

// The layout of a root canvas on a screen of width x height pixels.
LayoutNode canvasLayout(const Canvas& canvas, float screenWidth, float screenHeight);
// The layout of `child` under a parent laid out as `parent`. With `sync` the child's
// Transform is brought in line with its RectTransform (see RectTransform).
LayoutNode childLayout(const LayoutNode& parent, Transform& child, bool sync);
// The layout of any object under a root canvas on the current screen, computed from the
// canvas down; nullopt when the object is not under one.
std::optional<LayoutNode> layoutOf(const Transform& t);

}  // namespace eng

#include "engine/core/object.h"
#include "engine/core/type_info.h"

namespace eng {
template <class T>
bool isComponent(const Component& c) {
    return c.type().isA(T::staticType());
}
template <class T>
T* componentOf(const Object& o) {
    for (auto& c : o.components())
        if (isComponent<T>(*c)) return static_cast<T*>(c.get());
    return nullptr;
}
}  // namespace eng
