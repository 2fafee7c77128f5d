#pragma once
// Camera component. Scene fields: "fieldOfView" (vertical, degrees), "nearClipPlane",
// "farClipPlane", "allowHDR", "backgroundColor", "clearFlags" (1 sky, 2 solid colour, 3 depth
// only, 4 nothing), "depth" (draw order), "orthographic", "orthographicSize", "cullingMask".
// It looks along its object's forward axis (+z) with +x on its right.
#include <vector>

#include "engine/core/component.h"
#include "engine/render/render_types.h"
#include "engine/scene/registry.h"

namespace eng {

class Camera;

// Behaviours on a camera's object that implement this hear the camera's drawing steps.
class CameraEvents {
  public:
    virtual ~CameraEvents() = default;
    virtual void onPreCull(Camera&) {}    // before visibility is decided
    virtual void onPreRender(Camera&) {}  // after culling, before drawing
};

enum class CameraClear { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
    TB_COMPONENT(Camera, Component)
  public:
    Camera();
    ~Camera() override;

    // The first enabled camera on an active object tagged "MainCamera"; null when none.
    static Camera* main();
    // Enabled cameras on active objects, in the order they draw (depth, then age).
    static std::vector<Camera*> allCameras();

    float fieldOfView() const { return fieldOfView_; }
    void fieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return nearClipPlane_; }
    void nearClipPlane(float d) { nearClipPlane_ = d; }
    float farClipPlane() const { return farClipPlane_; }
    void farClipPlane(float d) { farClipPlane_ = d; }
    bool allowHDR() const { return allowHDR_; }
    void allowHDR(bool on) { allowHDR_ = on; }
    Color backgroundColor() const { return backgroundColor_; }
    void backgroundColor(Color c) { backgroundColor_ = c; }
    CameraClear clearFlags() const { return clearFlags_; }
    void clearFlags(CameraClear c) { clearFlags_ = c; }
    float depth() const { return depth_; }
    void depth(float d) { depth_ = d; }
    bool orthographic() const { return orthographic_; }
    void orthographic(bool on) { orthographic_ = on; }
    float orthographicSize() const { return orthographicSize_; }
    void orthographicSize(float s) { orthographicSize_ = s; }
    int cullingMask() const { return cullingMask_; }
    void cullingMask(int mask) { cullingMask_ = mask; }
    bool portraitFit() const { return portraitFit_; }
    void portraitFit(bool on) { portraitFit_ = on; }
    ScreenRect rect() const { return rect_; }
    void rect(ScreenRect r) { rect_ = r; }
    float aspect() const;  // of its viewport on the current screen

    // The view as the renderer takes it, from the current transform and settings; its field of
    // view is always the vertical one.
    CameraData data() const;
    // Screen pixels (origin lower left) to a world ray and back.
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;  // screen.z: distance along the view

    static void reflect(Reflector<Camera>& r);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    float fieldOfView_ = 60.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    bool allowHDR_ = false;
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClear clearFlags_ = CameraClear::Skybox;
    float depth_ = 0;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    int cullingMask_ = -1;
    bool portraitFit_ = false;
    ScreenRect rect_{0, 0, 1, 1};
    unsigned long long order_ = 0;
};

}  // namespace eng
