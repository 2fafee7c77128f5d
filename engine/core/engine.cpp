#include "engine/core/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_info.h"

namespace eng {

namespace {
Engine* gCurrent = nullptr;
// Delays are floats and frame times are sums of frame deltas, so a call due at 0.5 s could
// miss the frame that reaches 0.5 s by a rounding error and run one frame late. Anything due
// within this margin of the current time is due now.
constexpr double kDueMargin = 1e-5;
}

struct Engine::Scheduled {
    Ref<Behaviour> target;
    const Behaviour* raw;
    std::string op;
    double due;
    float rate;  // <= 0: once
    unsigned long long seq;
    bool cancelled = false;
};

struct Engine::RunningRoutine {
    Ref<Behaviour> owner;
    const Behaviour* raw;
    RoutineId id;
    Routine::Handle handle;
    bool finished = false;
    bool running = false;  // inside resume: its frame must not be freed now

    void stop() {
        finished = true;
        if (handle && !running) {
            handle.destroy();
            handle = {};
        }
    }
};

Engine::Engine() : previous_(gCurrent) { gCurrent = this; }

Engine::~Engine() {
    destroyAll();
    gCurrent = previous_;
}

Engine& Engine::get() {
    if (!gCurrent) {
        std::fprintf(stderr, "fatal: no engine is running\n");
        std::abort();
    }
    return *gCurrent;
}

bool Engine::exists() { return gCurrent != nullptr; }

void Engine::reportError(const char* what, const char* message) {
    std::string text = "Exception in ";
    text += what;
    text += ": ";
    text += message;
    Log::error(text);
}

void Engine::addSystem(EngineSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Engine::removeSystem(EngineSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// ---- frame ---------------------------------------------------------------------------------

void Engine::tick(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    auto& t = time_;
    ++t.frameCount;
    t.realtimeSinceStartup += realDelta;
    // The clocks add up the deltas in double precision; the float deltas are what game code
    // reads for the frame.
    suspended_ = suspendRequested_;
    double unscaled = std::min<double>(realDelta, t.maximumDeltaTime);
    double scaled = suspended_ ? 0.0 : unscaled * t.timeScale;
    t.unscaledDeltaTime = float(unscaled);
    t.unscaledTime += unscaled;
    t.deltaTime = float(scaled);
    t.time += scaled;

    if (!suspended_) {
        runStarts();
        t.fixedAccumulator += scaled;
        // A small tolerance keeps 0.02 s steps aligned with frames of exactly 1/50 s.
        while (t.fixedAccumulator >= t.fixedDeltaTime - 1e-9) {
            t.fixedAccumulator -= t.fixedDeltaTime;
            t.fixedTime += t.fixedDeltaTime;
            runFixedStep();
        }
    }
    for (auto* s : std::vector<EngineSystem*>(systems_)) guarded("input", [&] { s->readInput(); });
    if (!suspended_) {
        runScheduled();
        runUpdates();
        runRoutines();
        runLateUpdates();
    }
    compactLive();
    for (auto* s : std::vector<EngineSystem*>(systems_)) guarded("drawing", [&] { s->render(); });
    runDestruction();
    for (auto* s : std::vector<EngineSystem*>(systems_)) guarded("end of frame", [&] { s->endFrame(); });
}

void Engine::runStarts() {
    // Starts may enable further behaviours; those start in the same pass.
    for (int round = 0; round < 64 && !pendingStart_.empty(); ++round) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (Behaviour* b : batch) {
            if (!b || b->started_ || !b->live_) continue;
            b->started_ = true;
            guarded("start", [&] { b->start(); });
        }
    }
}

void Engine::runFixedStep() {
    time_.inFixedStep = true;
    for (size_t i = 0; i < live_.size(); ++i) {
        Behaviour* b = live_[i];
        if (b && b->started_) guarded("fixedUpdate", [&] { b->fixedUpdate(); });
    }
    for (auto* s : std::vector<EngineSystem*>(systems_))
        guarded("physics", [&] { s->simulate(time_.fixedDeltaTime); });
    // Routines waiting for the physics step resume right after it.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        auto& r = *routines_[i];
        if (!r.finished && r.handle && r.handle.promise().wait.kind == WaitKind::FixedStep) resumeRoutine(r);
    }
    time_.inFixedStep = false;
}

void Engine::runUpdates() {
    for (size_t i = 0; i < live_.size(); ++i) {
        Behaviour* b = live_[i];
        if (b && b->started_) guarded("update", [&] { b->update(); });
    }
}

void Engine::runLateUpdates() {
    for (size_t i = 0; i < live_.size(); ++i) {
        Behaviour* b = live_[i];
        if (b && b->started_) guarded("lateUpdate", [&] { b->lateUpdate(); });
    }
}

void Engine::compactLive() {
    if (!liveDirty_) return;
    liveDirty_ = false;
    size_t w = 0;
    for (size_t r = 0; r < live_.size(); ++r) {
        if (!live_[r]) continue;
        live_[w] = live_[r];
        live_[w]->updateSlot_ = int(w);
        ++w;
    }
    live_.resize(w);
}

void Engine::behaviourLive(Behaviour& b, bool live) {
    if (live) {
        if (b.updateSlot_ < 0) {
            b.updateSlot_ = int(live_.size());
            live_.push_back(&b);
        }
        if (!b.started_) pendingStart_.push_back(&b);
    } else if (b.updateSlot_ >= 0) {
        live_[b.updateSlot_] = nullptr;
        b.updateSlot_ = -1;
        liveDirty_ = true;
    }
}

// ---- activation ----------------------------------------------------------------------------

void Engine::refreshActivation(Object& o) {
    if (!o.adopted_) return;
    bool active = o.activeInHierarchy();
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->destroyPending_ && !c->live_) continue;
        if (active && !c->awoken_) {
            c->awoken_ = true;
            guarded("awake", [&] { c->awake(); });
            if (!o.adopted_) return;
        }
        bool want = active && c->enabled_ && !c->destroyPending_;
        if (want == c->live_) continue;
        c->live_ = want;
        auto* b = dynamic_cast<Behaviour*>(c);
        if (b) behaviourLive(*b, want);
        if (want) {
            guarded("onEnable", [&] { c->onEnable(); });
        } else {
            guarded("onDisable", [&] { c->onDisable(); });
            if (b && !active) stopAllRoutines(*b);  // deactivating an object stops its routines
        }
    }
    for (size_t i = 0; i < o.transform_->children().size(); ++i)
        refreshActivation(o.transform_->children()[i]->gameObject());
}

// ---- objects -------------------------------------------------------------------------------

Object* Engine::newObject(std::string name, bool asTemplate) {
    auto obj = std::unique_ptr<Object>(new Object());
    obj->name_ = std::move(name);
    obj->template_ = asTemplate;
    obj->id_ = nextObjectId_++;
    auto t = std::make_unique<Transform>();
    t->object_ = obj.get();
    obj->transform_ = t.get();
    obj->components_.push_back(std::move(t));
    Object* raw = obj.get();
    owned_.push_back(std::move(obj));
    return raw;
}

namespace {
void collectTree(Object& o, std::vector<Object*>& out) {
    out.push_back(&o);
    for (auto* c : o.transform().children()) collectTree(c->gameObject(), out);
}
}  // namespace

void Engine::adopt(Object* root) {
    if (!root || root->template_) return;
    std::vector<Object*> tree;
    collectTree(*root, tree);
    for (Object* o : tree) {
        if (o->adopted_) continue;
        o->adopted_ = true;
        sceneObjects_.push_back(o);
    }
    refreshActivation(*root);
}

void Engine::discard(Object* root) { freeTree(root, false); }

void Engine::destroy(Object* object, float delay) {
    if (!object || object->destroyPending_) return;
    if (object->template_) {
        // Templates are assets that copies are taken from (and the scene manager caches);
        // freeing one would leave every later copy to read freed memory.
        Log::error("Destroying template " + object->name() + " is not allowed; destroy its copies.");
        return;
    }
    if (delay > 0) {
        delayedDestroy_.push_back({Ref<Object>(object), {}, time_.time + delay});
        return;
    }
    object->destroyPending_ = true;
    destroyQueue_.push_back(object);
}

void Engine::destroy(Component* component) {
    if (!component || component->destroyPending_ || dynamic_cast<Transform*>(component)) return;
    if (component->object_ && component->object_->template_) {
        Log::error("Destroying a component of template " + component->name() + " is not allowed.");
        return;
    }
    component->destroyPending_ = true;
    componentDestroyQueue_.push_back(component);
}

void Engine::runDestruction() {
    for (auto& d : delayedDestroy_) {
        if (d.due <= time_.time + kDueMargin) {
            if (Object* o = d.object.get()) destroy(o, 0.f);
            d.due = -1;
        }
    }
    delayedDestroy_.erase(std::remove_if(delayedDestroy_.begin(), delayedDestroy_.end(),
                                         [](const DelayedDestroy& d) { return d.due < 0; }),
                          delayedDestroy_.end());
    for (int round = 0; round < 16 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : comps) {
            Object& o = c->gameObject();
            if (o.destroyPending_) continue;  // goes with its object
            if (c->live_) {
                c->live_ = false;
                if (auto* b = dynamic_cast<Behaviour*>(c)) {
                    behaviourLive(*b, false);
                    stopAllRoutines(*b);
                }
                guarded("onDisable", [&] { c->onDisable(); });
            }
            if (c->awoken_) guarded("onDestroy", [&] { c->onDestroy(); });
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<Behaviour*>(nullptr));
                stopAllRoutines(*b);
            }
            auto& list = o.components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        freeTrees(objs, true);
    }
}

void Engine::freeTree(Object* root, bool callbacks) { freeTrees({root}, callbacks); }

// Frees whole trees in one pass over the engine's lists, so that unloading a scene of many
// roots costs time in proportion to its size. Roots listed twice, or inside another listed
// tree, are freed once.
void Engine::freeTrees(const std::vector<Object*>& roots, bool callbacks) {
    std::vector<Object*> tree;  // every object of the batch, each tree in depth-first order
    std::vector<Object*> tops;  // the trees' roots
    for (Object* root : roots) {
        if (!root || root->freeing_) continue;
        size_t first = tree.size();
        collectTree(*root, tree);
        // Subtrees already in the batch were collected again; drop the repeats.
        size_t w = first;
        for (size_t r = first; r < tree.size(); ++r) {
            Object* o = tree[r];
            if (o->freeing_) continue;
            o->freeing_ = true;
            tree[w++] = o;
        }
        tree.resize(w);
        if (w > first) tops.push_back(root);
    }
    if (tree.empty()) return;
    // Callbacks may create objects under the dying trees; those go with them, so the sweep
    // repeats until no new descendant turns up.
    size_t done = 0;
    for (int round = 0; round < 16 && done < tree.size(); ++round) {
        const size_t end = tree.size();
        for (size_t k = done; k < end; ++k) tree[k]->destroyPending_ = true;
        if (callbacks) {
            for (size_t k = done; k < end; ++k)
                for (size_t i = 0; i < tree[k]->components_.size(); ++i) {
                    Component* c = tree[k]->components_[i].get();
                    if (!c->live_) continue;
                    c->live_ = false;
                    if (auto* b = dynamic_cast<Behaviour*>(c)) behaviourLive(*b, false);
                    guarded("onDisable", [&] { c->onDisable(); });
                }
            for (size_t k = done; k < end; ++k)
                for (size_t i = 0; i < tree[k]->components_.size(); ++i) {
                    Component* c = tree[k]->components_[i].get();
                    if (c->awoken_) guarded("onDestroy", [&] { c->onDestroy(); });
                }
            for (size_t k = done; k < end; ++k)
                for (auto* s : std::vector<EngineSystem*>(systems_)) s->objectDestroyed(*tree[k]);
        }
        done = end;
        for (size_t k = 0; k < done; ++k)
            for (auto* child : tree[k]->transform_->children()) {
                Object& c = child->gameObject();
                if (c.freeing_) continue;
                size_t first = tree.size();
                collectTree(c, tree);
                for (size_t r = first; r < tree.size(); ++r) tree[r]->freeing_ = true;
            }
    }
    for (Object* o : tree)
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                if (b->updateSlot_ >= 0) {
                    live_[b->updateSlot_] = nullptr;
                    b->updateSlot_ = -1;
                    liveDirty_ = true;
                }
            }
    auto inBatch = [](const Component* c) { return c && c->object_->freeing_; };
    std::replace_if(pendingStart_.begin(), pendingStart_.end(), [&](Behaviour* b) { return inBatch(b); },
                    static_cast<Behaviour*>(nullptr));
    for (auto& r : routines_)
        if (!r->finished && inBatch(r->owner.get())) r->stop();
    for (Object* root : tops) {
        Transform* p = root->transform_->parent();
        if (p && !p->gameObject().freeing_) {
            auto& sib = p->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), root->transform_), sib.end());
            root->transform_->parent_ = nullptr;
        }
    }
    auto freeing = [](const Object* o) { return o->freeing_; };
    sceneObjects_.erase(std::remove_if(sceneObjects_.begin(), sceneObjects_.end(), freeing), sceneObjects_.end());
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(), freeing), destroyQueue_.end());
    componentDestroyQueue_.erase(std::remove_if(componentDestroyQueue_.begin(), componentDestroyQueue_.end(),
                                                [&](Component* c) { return inBatch(c); }),
                                 componentDestroyQueue_.end());
    // Free children before parents so no destructor sees a freed parent: in reverse of the
    // depth-first order.
    for (size_t i = 0; i < tree.size(); ++i) tree[i]->freeOrder_ = i;
    std::vector<std::unique_ptr<Object>> freed;
    freed.reserve(tree.size());
    auto it = std::stable_partition(owned_.begin(), owned_.end(), [](auto& p) { return !p->freeing_; });
    for (auto j = it; j != owned_.end(); ++j) freed.push_back(std::move(*j));
    owned_.erase(it, owned_.end());
    std::sort(freed.begin(), freed.end(), [](auto& a, auto& b) { return a->freeOrder_ > b->freeOrder_; });
    for (auto& o : freed) o.reset();
}

void Engine::destroySceneObjects() {
    std::vector<Object*> roots;
    for (Object* o : sceneObjects_)
        if (!o->transform_->parent() && !o->persistent_) roots.push_back(o);
    freeTrees(roots, true);
    // Delayed destructions of objects that survive the load still fall due.
    delayedDestroy_.erase(std::remove_if(delayedDestroy_.begin(), delayedDestroy_.end(),
                                         [](const DelayedDestroy& d) { return !d.object; }),
                          delayedDestroy_.end());
}

void Engine::destroyAll() {
    for (int round = 0; round < 8 && !owned_.empty(); ++round) {
        std::vector<Object*> roots;
        for (auto& o : owned_)
            if (!o->transform_->parent() && !o->template_) roots.push_back(o.get());
        freeTrees(roots, true);
        // Templates never ran: no callbacks.
        roots.clear();
        for (auto& o : owned_)
            if (!o->transform_->parent() && o->template_) roots.push_back(o.get());
        freeTrees(roots, false);
    }
    for (auto& r : routines_) r->stop();
    routines_.clear();
    scheduled_.clear();
    delayedDestroy_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    pendingStart_.clear();
    compactLive();
}

// ---- delayed calls -------------------------------------------------------------------------

void Engine::schedule(Behaviour& target, std::string_view op, float delay, float rate) {
    const OpInfo* info = target.type().findOp(op);
    if (!info) {
        Log::error("Trying to call " + std::string(op) + " on " + target.type().name +
                   " of object " + target.name() + ", which has no such operation.");
        return;
    }
    if (info->arg != ArgType::None) {
        Log::error("Trying to call " + std::string(op) + " on " + target.type().name + " of object " +
                   target.name() + " later: delayed calls pass no argument, and it takes " +
                   toString(info->arg) + ".");
        return;
    }
    auto s = std::make_unique<Scheduled>();
    s->target = Ref<Behaviour>(&target);
    s->raw = &target;
    s->op = std::string(op);
    s->due = time_.time + std::max(0.f, delay);
    s->rate = rate;
    s->seq = scheduleSeq_++;
    scheduled_.push_back(std::move(s));
}

void Engine::cancel(const Behaviour& target, std::string_view op) {
    for (auto& s : scheduled_)
        if (s->raw == &target && s->op == op) s->cancelled = true;
}

void Engine::cancelAll(const Behaviour& target) {
    for (auto& s : scheduled_)
        if (s->raw == &target) s->cancelled = true;
}

bool Engine::isScheduled(const Behaviour& target, std::string_view op) const {
    for (auto& s : scheduled_)
        if (!s->cancelled && s->raw == &target && s->op == op && s->target) return true;
    return false;
}

void Engine::runScheduled() {
    std::vector<Scheduled*> due;
    for (auto& s : scheduled_)
        if (!s->cancelled && s->due <= time_.time + kDueMargin) due.push_back(s.get());
    std::sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->due != b->due ? a->due < b->due : a->seq < b->seq; });
    for (Scheduled* s : due) {
        if (s->cancelled) continue;  // cancelled by an earlier call of this pass
        Behaviour* b = s->target.get();
        if (!b) { s->cancelled = true; continue; }
        if (s->rate > 0) s->due += s->rate;
        else s->cancelled = true;
        if (const OpInfo* op = b->type().findOp(s->op)) guarded(s->op.c_str(), [&] { op->call(*b, Value{}); });
    }
    scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(),
                                    [](auto& s) { return s->cancelled || !s->target; }),
                     scheduled_.end());
}

// ---- routines ------------------------------------------------------------------------------

void beginWait(Routine::promise_type& p, WaitState state) { Engine::get().noteWait(p, std::move(state)); }

void WaitForSeconds::await_suspend(Routine::Handle h) {
    beginWait(h.promise(), {WaitKind::GameSeconds, Engine::get().time().time + seconds, 0, {}});
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) {
    beginWait(h.promise(), {WaitKind::RealSeconds, Engine::get().time().realtimeSinceStartup + seconds, 0, {}});
}

void Engine::noteWait(Routine::promise_type& p, WaitState state) {
    state.frame = time_.frameCount;
    p.wait = std::move(state);
}

RoutineId Engine::startRoutine(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    auto r = std::make_unique<RunningRoutine>();
    r->owner = Ref<Behaviour>(&owner);
    r->raw = &owner;
    r->id = nextRoutineId_++;
    r->handle = h;
    RunningRoutine* raw = r.get();
    routines_.push_back(std::move(r));
    RoutineId id = raw->id;
    if (!owner.gameObject().activeInHierarchy()) {
        Log::warning("Routine not started: object " + owner.name() + " is inactive.");
        raw->stop();
        return 0;
    }
    resumeRoutine(*raw);
    return id;
}

bool Engine::resumeRoutine(RunningRoutine& r) {
    if (r.finished || !r.handle) return false;
    r.handle.promise().wait = {};
    r.running = true;
    r.handle.resume();
    r.running = false;
    if (r.finished) {  // stopped from inside itself
        r.handle.destroy();
        r.handle = {};
        return true;
    }
    if (r.handle.done()) {
        if (auto err = r.handle.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                reportError("routine", e.what());
            } catch (...) {
                reportError("routine", "unknown exception");
            }
        }
        r.finished = true;
        r.handle.destroy();
        r.handle = {};
    }
    return true;
}

void Engine::runRoutines() {
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RunningRoutine& r = *routines_[i];
        if (r.finished) continue;
        Behaviour* owner = r.owner.get();
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            r.stop();
            continue;
        }
        const WaitState& w = r.handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None:
            case WaitKind::NextFrame: ready = time_.frameCount > w.frame; break;
            case WaitKind::GameSeconds: ready = time_.time + kDueMargin >= w.until; break;
            case WaitKind::RealSeconds:
                ready = time_.realtimeSinceStartup + kDueMargin >= w.until;
                break;
            case WaitKind::Condition: {
                bool ok = false;
                guarded("routine condition", [&] { ok = w.condition && w.condition(); });
                ready = ok;
                break;
            }
            case WaitKind::FixedStep: ready = false; break;
        }
        if (ready) resumeRoutine(r);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r->finished; }),
                    routines_.end());
}

void Engine::stopRoutine(const Behaviour& owner, RoutineId id) {
    for (auto& r : routines_)
        if (r->raw == &owner && r->id == id && !r->finished) r->stop();
}

void Engine::stopAllRoutines(const Behaviour& owner) {
    for (auto& r : routines_)
        if (r->raw == &owner && !r->finished) r->stop();
}

}  // namespace eng
