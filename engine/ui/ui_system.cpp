/*
 * Both the input step and the draw pass walk the root canvases through visit(), which works out
 * layouts from parent to child, writes them into the Transforms and carries the canvas groups'
 * alpha and raycast blocking down the tree. The input step turns that walk into raycast targets
 * for the event system, while drawing turns it into meshes sent to the batch. A system becomes the
 * current one when it is built and hands the place back to its predecessor when destroyed. Drawing
 * starts once attach() has registered an overlay with a render system.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/modules.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace eng {

namespace {

UISystem* g_current = nullptr;

// The combined effect of the canvas groups from the root down to one object. The defaults are
// neutral: full alpha, raycasts let through to the graphics.
struct GroupState {
    float alpha = 1.f;
    bool blocks = true;
};

// Alphas multiply down the tree, so a group of 0.5 inside another of 0.5 gives 0.25. Blocking is
// an AND: once a group turns it off, it stays off below until a group that ignores its parents
// starts afresh.
GroupState groupsOn(const Object& o, GroupState parent) {
    GroupState s = parent;
    bool reset = false;
    for (auto& c : o.components()) {
        if (!isComponent<CanvasGroup>(*c)) continue;
        auto* g = static_cast<CanvasGroup*>(c.get());
        if (!g->enabled()) continue;
        // The reset happens once per object, so a second ignoring group on it adds to the first
        // instead of wiping it.
        if (g->ignoreParentGroups && !reset) {
            s = GroupState{};
            reset = true;
        }
        s.alpha *= mathf::clamp01(g->alpha);
        s.blocks = s.blocks && g->blocksRaycasts;
    }
    return s;
}

// Visits the active objects of a root canvas, parents first and siblings in order, with their
// layout and the canvas groups' effect; `sync` writes the layout into the Transforms.
template <class F>
void visit(Canvas& canvas, float w, float h, bool sync, F&& f) {
    LayoutNode root = canvasLayout(canvas, w, h);
    Transform& ct = canvas.transform();
    // A canvas with a parent keeps its own Transform. A parentless one is centred, at (960, 540)
    // for 1920 x 1080, and each value is compared first so that an unchanged canvas is not written
    // to.
    if (sync && !ct.parent()) {
        float s = canvas.scaleFactorFor(w, h);
        Vec3 pos{w * 0.5f, h * 0.5f, 0}, scale{s, s, 1};
        if (!(ct.localPosition() == pos)) ct.setLocalPosition(pos);
        if (!(ct.localScale() == scale)) ct.setLocalScale(scale);
        if (!(ct.localRotation() == Quat::identity())) ct.setLocalRotation(Quat::identity());
    }
    struct Frame {
        Transform* t;
        LayoutNode node;
        GroupState groups;
    };
    std::vector<Frame> stack;
    GroupState rootGroups = groupsOn(canvas.gameObject(), {});
    f(canvas.gameObject(), root, rootGroups);
    auto& kids = ct.children();
    // Children are pushed in reverse because the stack pops the last one first: siblings A, B go
    // in as B, A, and A's whole subtree is visited before B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it, root, rootGroups});
    while (!stack.empty()) {
        // Copied before the pop, since the pushes below may reuse or reallocate the slot.
        Frame fr = stack.back();
        stack.pop_back();
        Object& o = fr.t->gameObject();
        // Skipping here drops the whole subtree, as its children are not pushed.
        if (!o.activeSelf() || o.isDestroyed()) continue;
        LayoutNode node = childLayout(fr.node, *fr.t, sync);
        GroupState gs = groupsOn(o, fr.groups);
        f(o, node, gs);
        auto& ch = fr.t->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back({*it, node, gs});
    }
}

}  // namespace

UISystem::UISystem() : previous_(g_current) {
    g_current = this;
}

UISystem::~UISystem() {
    // render_ is compared with the current render system before it is used, so a pointer to one
    // that is no longer current is not followed. The overlay's callback captures this and has to
    // go before the object does.
    if (render_ && RenderSystem::current() == render_) render_->removeOverlay(overlayId_);
    if (g_current == this) g_current = previous_;
}

UISystem* UISystem::current() {
    return g_current;
}

void UISystem::attach(RenderSystem& render) {
    // Attaching again first removes the earlier overlay, so the interface is not drawn twice.
    if (render_ && RenderSystem::current() == render_) render_->removeOverlay(overlayId_);
    render_ = &render;
    // After the 3D scene and before anything drawn on top of the interface.
    overlayId_ = render.addOverlay(100, [this](Batch2D& b) { draw(b); });
}

std::vector<RaycastEntry> UISystem::layout(float w, float h) {
    std::vector<RaycastEntry> targets;
    for (Canvas* c : Canvas::rootCanvases()) {
        visit(*c, w, h, true, [&](Object& o, const LayoutNode& node, const GroupState& gs) {
            // This skips the object's own graphics but not the walk: a child whose group ignores
            // its parents can still become a target.
            if (!gs.blocks) return;
            // By registered type, not dynamic_cast: this runs for every element every frame.
            for (auto& comp : o.components()) {
                if (!isComponent<Graphic>(*comp)) continue;
                auto* g = static_cast<Graphic*>(comp.get());
                if (g->isActiveAndEnabled() && g->raycastTarget())
                    targets.push_back({Ref<Graphic>(g), node});
            }
        });
    }
    return targets;
}

void UISystem::readInput() {
    // While the layout is held, the event system keeps the targets it was last given.
    if (!holdLayout_) events_.setTargets(layout(float(Screen::width()), float(Screen::height())));
    // Return submits nothing while the game is suspended (its edges are dropped then).
    events_.process(Input::pointers(), Input::getKeyDown("Return"));
}

void UISystem::draw(Batch2D& batch) {
    std::vector<Vertex2D> verts;
    std::vector<TextRun> runs;
    int drawn = 0;
    for (Canvas* c : Canvas::rootCanvases()) {
        visit(*c, batch.width(), batch.height(), true,
              [&](Object& o, const LayoutNode& node, const GroupState& gs) {
                  for (auto& comp : o.components()) {
                      if (!isComponent<Graphic>(*comp)) continue;
                      auto* g = static_cast<Graphic*>(comp.get());
                      if (!g->isActiveAndEnabled()) continue;
                      Color col = g->color();
                      Color fade = g->fadeColor(), tint = g->tint();
                      // The group alpha scales opacity alone: a colour alpha of 0.5 under a group
                      // alpha of 0.5 draws at 0.25 when fade and tint are 1.
                      col = {col.r * fade.r * tint.r, col.g * fade.g * tint.g,
                             col.b * fade.b * tint.b, col.a * fade.a * tint.a * gs.alpha};
                      // A fully transparent graphic costs no mesh, yet it can still be a raycast
                      // target because layout() does not test colour.
                      if (col.a <= 0.f) continue;
                      Texture* tex = nullptr;
                      buildGraphicMesh(*g, node, col, batch.pixelScale(), verts, runs, tex);
                      if (verts.empty()) continue;
                      ++drawn;
                      // Without runs the whole mesh uses the one texture. With runs, each has its
                      // own texture and ends where the next begins: starts at 0 and 60 in 90
                      // vertices give batches of 60 and 30.
                      if (runs.empty()) {
                          batch.triangles(tex, verts.data(), verts.size());
                          continue;
                      }
                      for (size_t i = 0; i < runs.size(); ++i) {
                          size_t end = i + 1 < runs.size() ? runs[i + 1].firstVertex : verts.size();
                          batch.triangles(runs[i].texture, verts.data() + runs[i].firstVertex,
                                          end - runs[i].firstVertex);
                      }
                  }
              });
    }
    lastDrawn_ = drawn;
}

std::unique_ptr<EngineSystem> createUiSystem(const ModuleConfig& config) {
    auto s = std::make_unique<UISystem>();
    // Draws over the scene of the render system made before it.
    if (RenderSystem* r = RenderSystem::current()) s->attach(*r);
    s->events().setHoverTracking(!config.headless);
    return s;
}

}  // namespace eng
