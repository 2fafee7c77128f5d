// Object lifetime: building, adopting into the scene, deferred and delayed destruction, and
// freeing whole trees.
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/engine_internal.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace eng {

// The object goes into owned_ at once but into sceneObjects_ only through adopt, so until then it
// runs no callbacks. Its transform is created here as the first component, and transform_ is a
// plain pointer to it; components_ holds the ownership.
Object* Engine::newObject(std::string name, bool asTemplate, size_t components) {
    auto obj = std::unique_ptr<Object>(new Object());
    obj->components_.reserve(components);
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
// Appends a parent before its children. freeTrees relies on this order to free them the other way
// round.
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
        // Already adopted objects are skipped, so adopting a tree again does not list them twice.
        // The whole tree is marked and listed before refreshActivation runs the first awake.
        if (o->adopted_) continue;
        o->adopted_ = true;
        sceneObjects_.push_back(o);
    }
    refreshActivation(*root);
}

void Engine::discard(Object* root) {
    freeTree(root, false);
}

// Only queues the object, which stays usable until runDestruction frees it; destroyPending_ turns
// a second request into a no-op. A delayed request does not set that flag, so an immediate one may
// still overtake it.
void Engine::destroy(Object* object, float delay) {
    if (!object || object->destroyPending_) return;
    if (object->template_) {
        // Templates are assets that copies are taken from (and the scene manager caches);
        // freeing one would leave every later copy to read freed memory.
        Log::error("Destroying template " + object->name() +
                   " is not allowed; destroy its copies.");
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
    // A transform cannot go on its own: transform_ points at it, and the tree code here follows
    // that pointer without a check.
    if (!component || component->destroyPending_ || dynamic_cast<Transform*>(component)) return;
    if (component->object_ && component->object_->template_) {
        Log::error("Destroying a component of template " + component->name() + " is not allowed.");
        return;
    }
    component->destroyPending_ = true;
    componentDestroyQueue_.push_back(component);
}

// Moves delayed destructions that have fallen due into the queue, then empties both queues.
// Callbacks may ask for more destruction, so this repeats for up to 16 rounds; whatever is left
// then stays queued for the next call.
void Engine::runDestruction() {
    for (auto& d : delayedDestroy_) {
        if (d.due <= time_.time + kDueMargin) {
            if (Object* o = d.object.get()) destroy(o, 0.f);
            // A negative due time marks the entry as handled for the erase below.
            d.due = -1;
        }
    }
    delayedDestroy_.erase(std::remove_if(delayedDestroy_.begin(), delayedDestroy_.end(),
                                         [](const DelayedDestroy& d) { return d.due < 0; }),
                          delayedDestroy_.end());
    for (int round = 0; round < 16 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty());
         ++round) {
        // Taken out of the member first, so requests made by the callbacks land in the emptied
        // queue and not in the list being walked.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : comps) {
            Object& o = c->gameObject();
            if (o.destroyPending_) continue;  // goes with its object
            if (c->live_) {
                // Cleared before onDisable, so that nothing the callback triggers sees the
                // component as still live.
                c->live_ = false;
                if (auto* b = dynamic_cast<Behaviour*>(c)) {
                    behaviourLive(*b, false);
                    stopAllRoutines(*b);
                }
                guarded("onDisable", [&] { c->onDisable(); });
            }
            if (c->awoken_) guarded("onDestroy", [&] { c->onDestroy(); });
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                // Replaced by nullptr so that the other entries keep their positions in
                // pendingStart_.
                std::replace(pendingStart_.begin(), pendingStart_.end(), b,
                             static_cast<Behaviour*>(nullptr));
                // Needed a second time because onDestroy may have started a routine, which must
                // not outlive its owner.
                stopAllRoutines(*b);
            }
            auto& list = o.components_;
            // Erasing the owning pointer frees the component, so every use of it has to come
            // before this.
            list.erase(
                std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }),
                list.end());
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        freeTrees(objs, true);
    }
}

void Engine::freeTree(Object* root, bool callbacks) {
    freeTrees({root}, callbacks);
}

// Frees whole trees in one pass over the engine's lists, so that unloading a scene of many
// roots costs time in proportion to its size. Roots listed twice, or inside another listed
// tree, are freed once.
void Engine::freeTrees(const std::vector<Object*>& roots, bool callbacks) {
    std::vector<Object*> tree;  // every object of the batch, each tree in depth-first order
    std::vector<Object*> tops;  // the trees' roots
    for (Object* root : roots) {
        // Covers a root listed twice and a root inside a tree collected earlier. In the other
        // order, child C before its parent P, collecting P brings C in again and the loop below
        // drops it.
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
        // The whole batch is marked before the first callback, so a destroy() that a callback
        // calls on one of these objects does nothing.
        for (size_t k = done; k < end; ++k) tree[k]->destroyPending_ = true;
        if (callbacks) {
            // Three separate passes: each onDisable of the batch comes before the first onDestroy,
            // and the systems are told last. All the objects are still allocated throughout, so a
            // callback can reach its parent or siblings.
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
                forEachSystem([&](EngineSystem* s) { s->objectDestroyed(*tree[k]); });
        }
        done = end;
        // Looks through the whole batch again, not just the newest part, since a callback may
        // attach a child to any dying object. New finds get their callbacks in the next round;
        // those found in the sixteenth are freed without any.
        for (size_t k = 0; k < done; ++k)
            for (auto* child : tree[k]->transform_->children()) {
                Object& c = child->gameObject();
                if (c.freeing_) continue;
                size_t first = tree.size();
                collectTree(c, tree);
                for (size_t r = first; r < tree.size(); ++r) tree[r]->freeing_ = true;
            }
    }
    // Catches behaviours that still hold a slot, for instance when callbacks were off, so that
    // live_ keeps no pointer to freed memory.
    for (Object* o : tree)
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                if (b->updateSlot_ >= 0) {
                    live_[b->updateSlot_] = nullptr;
                    b->updateSlot_ = -1;
                    liveDirty_ = true;
                }
            }
    // Reads through the component to its object, so the clean-up that uses it has to finish before
    // anything is freed.
    auto inBatch = [](const Component* c) { return c && c->object_->freeing_; };
    std::replace_if(
        pendingStart_.begin(), pendingStart_.end(), [&](Behaviour* b) { return inBatch(b); },
        static_cast<Behaviour*>(nullptr));
    for (auto& r : routines_)
        if (!r->finished && inBatch(r->owner.get())) r->stop();
    for (Object* root : tops) {
        Transform* p = root->transform_->parent();
        // A surviving parent must forget this child, or its children_ would point to freed memory.
        // A parent that is dying too needs no change.
        if (p && !p->gameObject().freeing_) {
            auto& sib = p->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), root->transform_), sib.end());
            root->transform_->parent_ = nullptr;
        }
    }
    auto freeing = [](const Object* o) { return o->freeing_; };
    // The lists are purged while the objects still exist, because the test reads a flag inside
    // each object.
    sceneObjects_.erase(std::remove_if(sceneObjects_.begin(), sceneObjects_.end(), freeing),
                        sceneObjects_.end());
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(), freeing),
                        destroyQueue_.end());
    componentDestroyQueue_.erase(
        std::remove_if(componentDestroyQueue_.begin(), componentDestroyQueue_.end(),
                       [&](Component* c) { return inBatch(c); }),
        componentDestroyQueue_.end());
    // Free children before parents so no destructor sees a freed parent: in reverse of the
    // depth-first order.
    for (size_t i = 0; i < tree.size(); ++i) tree[i]->freeOrder_ = i;
    std::vector<std::unique_ptr<Object>> freed;
    freed.reserve(tree.size());
    // Keeps the survivors in creation order and gathers the dying at the end. They are moved to a
    // local list, so owned_ is already complete and consistent when the first destructor runs.
    auto it =
        std::stable_partition(owned_.begin(), owned_.end(), [](auto& p) { return !p->freeing_; });
    for (auto j = it; j != owned_.end(); ++j) freed.push_back(std::move(*j));
    owned_.erase(it, owned_.end());
    std::sort(freed.begin(), freed.end(),
              [](auto& a, auto& b) { return a->freeOrder_ > b->freeOrder_; });
    // Reset one by one, since the order in which a vector destroys its elements is not specified.
    for (auto& o : freed) o.reset();
}

void Engine::destroySceneObjects() {
    // Gathered first because freeTrees edits sceneObjects_. Only a root's persistent_ flag counts:
    // children stay or go with their root.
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
    // Callbacks may create new objects, so the sweep repeats, up to 8 times, until nothing is
    // owned. In each round scene trees go before templates.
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
    // stop() is what destroys the coroutine frames, so it has to come before the list is cleared.
    for (auto& r : routines_) r->stop();
    routines_.clear();
    scheduled_.clear();
    delayedDestroy_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    pendingStart_.clear();
    compactLive();
}

}  // namespace eng
