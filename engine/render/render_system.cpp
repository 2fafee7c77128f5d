/*
 * Each render() turns the live scene into a SceneFrame, fills the overlay batches and compares a
 * signature of both with the picture last drawn to decide whether the renderer is called.
 * prepare() gathers one draw item per submesh, passes the list through the static batcher, then
 * builds a culled and sorted pass per camera. Screenshots come last, from the same prepared frame.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"
#include "engine/core/modules.h"
#include "engine/core/object.h"
#include "engine/core/startup_trace.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/frame_signature.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/quality.h"
#include "engine/render/render_assets.h"
#include "engine/render/screen_capture.h"
#include "engine/render/shader_globals.h"

namespace eng {

namespace {

RenderSystem* g_current = nullptr;

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Calls f on the camera object's active and enabled components that implement CameraEvents. With
// an engine the call goes through its guarded(); without one, as when prepare() is used on its
// own, f runs directly.
template <class F>
void forCameraEvents(Camera& cam, F&& f) {
    for (const auto& c : cam.gameObject().components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* e = dynamic_cast<CameraEvents*>(c.get())) {
            if (Engine::exists())
                Engine::get().guarded("camera event", [&] { f(*e); });
            else
                f(*e);
        }
    }
}

}  // namespace

// A null renderer is replaced by a NullRenderer, so renderer_ can be used without a check.
// previous_ must be read here, before the body overwrites g_current.
RenderSystem::RenderSystem(std::unique_ptr<Renderer> renderer)
    : renderer_(renderer ? std::move(renderer) : std::make_unique<NullRenderer>()),
      previous_(g_current) {
    g_current = this;
}

// Systems nest like a stack: after A and then B are made, destroying B makes A current again.
RenderSystem::~RenderSystem() {
    if (g_current == this) g_current = previous_;
}

RenderSystem* RenderSystem::current() {
    return g_current;
}

int RenderSystem::addOverlay(int order, OverlayFn fn) {
    int id = nextOverlay_++;
    overlays_.push_back({id, order, std::move(fn)});
    // Stable, so overlays of equal order keep the order they were added in: orders 5, 1, 5 draw as
    // 1, first 5, second 5.
    std::stable_sort(overlays_.begin(), overlays_.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    return id;
}

void RenderSystem::removeOverlay(int id) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(),
                                   [id](const Overlay& o) { return o.id == id; }),
                    overlays_.end());
}

std::vector<OverlayFn> RenderSystem::overlayList() const {
    std::vector<OverlayFn> out;
    out.reserve(overlays_.size());
    for (const Overlay& o : overlays_) out.push_back(o.fn);
    return out;
}

void RenderSystem::fillOverlays(int width, int height) {
    // The batches are kept from frame to frame, so their buffers are reused.
    overlayBatches_.resize(overlays_.size());
    for (size_t i = 0; i < overlays_.size(); ++i) {
        Batch2D& b = overlayBatches_[i];
        b.reset(static_cast<float>(width), static_cast<float>(height), 1.0f);
        if (overlays_[i].fn) overlays_[i].fn(b);
    }
}

// Each matrix is worked out once per prepare(), parents first by recursion: two children of one
// root compute three matrices, not four. A new entry has frame 0 while the count is at least 1,
// and an entry left by a dead transform at the same address has an older frame, so both are
// recomputed.
const Mat4& RenderSystem::worldMatrix(const Transform& t) {
    CachedWorld& c = worldCache_[&t];
    if (c.frame == prepareCount_) return c.world;
    Mat4 local = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    // Adding the parent's entry may rehash the map, which moves no element: `c` stays valid.
    c.world = t.parent() ? worldMatrix(*t.parent()) * local : local;
    c.frame = prepareCount_;
    ++transformsThisFrame_;
    return c.world;
}

void RenderSystem::forgetOldWorldMatrices() {
    // Transforms that are gone (or not drawn) leave entries behind; once they are as many as
    // the live ones, they are dropped.
    if (worldCache_.size() <= 2 * transformsThisFrame_ + 64) return;
    // Runs after the gathering, as it needs the final count: with 100 transforms used, the sweep
    // starts above 264 entries. Erasing by iterator leaves the others valid.
    for (auto it = worldCache_.begin(); it != worldCache_.end();)
        it = it->second.frame == prepareCount_ ? std::next(it) : worldCache_.erase(it);
}

void RenderSystem::prepare(int width, int height) {
    ++prepareCount_;
    transformsThisFrame_ = 0;
    frame_.quality = QualitySettings::getQualityLevel();
    Light* light = Light::sceneLight();
    frame_.hasLight = light != nullptr;
    if (light) frame_.light = light->data();
    frame_.environment.ambient = RenderSettings::ambientLight();
    frame_.environment.skybox = RenderSettings::skybox();
    frame_.curvatureX = Shader::getGlobalFloat("_CurvatureX");
    frame_.curvatureY = Shader::getGlobalFloat("_CurvatureY");
    frame_.curveDistance = Shader::getGlobalFloat("_Dist");

    items_.clear();
    owners_.clear();
    for (MeshRenderer* r : MeshRenderer::active()) {
        auto* filter = r->gameObject().getComponent<MeshFilter>();
        if (!filter) continue;
        const std::shared_ptr<Mesh>& mesh = filter->mesh();
        if (!mesh || mesh->indices.empty()) continue;
        const Mat4& world = worldMatrix(r->transform());
        const auto& mats = r->sharedMaterials();
        std::shared_ptr<Material> first = r->sharedMaterial();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            // With two materials and four submeshes, submeshes 2 and 3 take the last one. An empty
            // list falls back to the renderer's shared material, and a null from either to the
            // default material.
            const Material* m =
                !mats.empty() ? mats[std::min<size_t>(s, mats.size() - 1)].get() : first.get();
            if (!m) m = Material::defaultMaterial().get();
            DrawItem d;
            d.mesh = mesh.get();
            d.material = m;
            d.subMesh = s;
            d.world = world;
            d.castShadows = r->castShadows;
            d.receiveShadows = r->receiveShadows;
            d.sortingOrder = r->sortingOrder;
            items_.push_back(d);
            // Pushed together with the item, so owners_[i] describes items_[i] when the batcher
            // receives both.
            owners_.push_back({r, r->gameObject().id()});
        }
    }
    batcher_.apply(items_, owners_);

    PassOptions opt;
    opt.quality = frame_.quality;
    opt.light = frame_.hasLight ? &frame_.light : nullptr;
    opt.curvatureX = frame_.curvatureX;
    opt.curvatureY = frame_.curvatureY;
    opt.curveDistance = frame_.curveDistance;
    forgetOldWorldMatrices();
    // The passes and their lists are kept from frame to frame and refilled.
    const auto& cameras = Camera::allCameras();
    frame_.passes.resize(cameras.size());
    if (passScratch_.size() < cameras.size()) passScratch_.resize(cameras.size());
    for (size_t i = 0; i < cameras.size(); ++i) {
        Camera* cam = cameras[i];
        // The camera is read twice: changes made in onPreCull reach both culling and drawing,
        // those made in onPreRender only the drawing data.
        forCameraEvents(*cam, [&](CameraEvents& e) { e.onPreCull(*cam); });
        CameraData cull = cam->data();
        forCameraEvents(*cam, [&](CameraEvents& e) { e.onPreRender(*cam); });
        CameraData draw = cam->data();
        const ScreenRect& vr = draw.viewport;
        // Width over height in pixels of the camera's own viewport: the left half of 1920 x 1080
        // gives 960 / 1080, about 0.89. The lower bounds keep a zero height from dividing by zero.
        float aspect =
            (std::max(1, width) * vr.width) / std::max(1e-6f, std::max(1, height) * vr.height);
        prepareCameraPass(frame_.passes[i], passScratch_[i], draw, cull, aspect, items_,
                          frame_.environment, opt);
    }
}

void RenderSystem::render() {
    // Taken before the camera events and overlay callbacks run, so a screenshot they ask for waits
    // for the next render().
    std::vector<CaptureRequest> captures = ScreenCapture::takePending();
    if (renderer_->isNull()) {
        for (CaptureRequest& r : captures) {
            r.error = "headless run: no picture";
            Log::info("screenshot " + r.path + " not taken: headless run");
            ScreenCapture::record(r);
        }
        return;
    }
    if (skipUnchanged_ && skipLooking_ && drawnOnce_ && captures.empty()) {
        drewLastFrame_ = false;
        lastChange_ = Change::None;
        return;
    }
    int w = std::max(1, Screen::width()), h = std::max(1, Screen::height());
    auto t0 = std::chrono::steady_clock::now();
    {
        StartupTrace::Span phase("draw list");
        prepare(w, h);
    }
    {
        StartupTrace::Span phase("interface batches");
        fillOverlays(w, h);
    }
    prepareMs_ = msSince(t0);
    FrameSignature signature = frameSignature(frame_, overlayBatches_, w, h);
    bool changed = !drawnOnce_ || !(signature == drawnSignature_);
    // Motion in the scene alone, under still cameras and an unchanged interface, may wait.
    bool sceneOnly = drawnOnce_ && signature.interface == drawnSignature_.interface &&
                     signature.cameras == drawnSignature_.cameras;
    // An unchanged frame also passes the sceneOnly test, so changed is asked first.
    lastChange_ = !changed ? Change::None : sceneOnly ? Change::SceneOnly : Change::View;
    // A held frame leaves drawnSignature_ alone, so its difference from the screen is still there
    // on the next look and can be drawn once holding ends.
    drewLastFrame_ =
        !skipUnchanged_ || !captures.empty() || (changed && !(sceneOnly && holdSceneOnly_));
    if (drewLastFrame_) {
        auto t1 = std::chrono::steady_clock::now();
        StartupTrace::Span phase("draw calls");
        renderer_->renderFilled(frame_, overlayBatches_, w, h);
        submitMs_ = msSince(t1);
        drawnSignature_ = signature;
        drawnOnce_ = true;
        ++framesDrawn_;
    }
    if (captures.empty()) return;
    // Captures run the callbacks again instead of using overlayBatches_, which were filled at
    // pixel scale 1.
    std::vector<OverlayFn> overlays = overlayList();
    for (CaptureRequest& r : captures) {
        r.written = renderer_->capturePng(frame_, overlays, w, h, r.superSize, r.path, &r.error);
        if (r.written)
            Log::info("screenshot " + r.path);
        else
            Log::warning("screenshot " + r.path + " failed: " + r.error);
        ScreenCapture::record(r);
    }
}

std::unique_ptr<EngineSystem> createRenderSystem(const ModuleConfig& config) {
    if (!config.contentDir.empty()) RenderAssets::setContentDir(config.contentDir);
    if (config.headless) return std::make_unique<RenderSystem>(std::make_unique<NullRenderer>());
    // The window (and its current context) is opened before the systems.
    std::string error;
    // Failure returns null rather than falling back to the null renderer, which only a headless
    // config selects.
    auto r = createGlRenderer(&Window::glProcAddress, &error);
    if (!r) {
        Log::error("render: " + error);
        return nullptr;
    }
    return std::make_unique<RenderSystem>(std::move(r));
}

}  // namespace eng
