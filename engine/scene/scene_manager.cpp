/*
 * Keeps the build list, the loaded templates and at most one pending scene change, and replaces
 * the running scene with a newly built one. loadSceneNow builds and switches within the call,
 * while LoadScene and LoadSceneAsync only leave a request for endFrame, which handles it in one go
 * or in stages. On each route the new roots are built before switchTo destroys the old scene, so a
 * SceneError from the build leaves the running scene in place. Failed scene loads end in fail(),
 * which records the message and finishes the operation if there is one.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/startup_trace.h"
#include "engine/scene/scene_builder.h"

namespace eng {

namespace {
// The manager the static calls go to. The constructor puts itself here and the destructor puts
// back the one before, so managers that overlap have to be destroyed in reverse order of creation.
SceneManager* gCurrent = nullptr;

// Template names are relative paths of plain names: no "..", no absolute paths.
bool safeTemplateName(const std::string& name) {
    // "bikes/Bike0" passes, while "/a", "a/", "a//b" and "a..b" are refused, as is a backslash,
    // which is not among the characters allowed below.
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    if (name.find("..") != std::string::npos || name.find("//") != std::string::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/' ||
               c == ' ' || c == '.';
    });
}
}  // namespace

struct SceneManager::Pending {
    std::string name;
    std::shared_ptr<AsyncOperation> op;
    bool async = false;
    // Used by asynchronous loads only: 0 reads the file, 1 builds, 2 frees the JSON, 3 waits for
    // permission and switches.
    int stage = 0;
    JsonDocument json;
    // Set only during stage 1. If the build throws, it is destroyed with this Pending and discards
    // what it had made.
    std::unique_ptr<SceneBuilder> builder;
    // Built roots waiting for the switch, watched: the engine may free them (destroyAll).
    // Roots that never join the scene (a newer request replaced this one, or the manager is
    // going away) are freed, not left in the engine.
    std::vector<Ref<Object>> roots;
    std::vector<Object*> takeRoots() {
        std::vector<Object*> out;
        for (auto& r : roots)
            if (Object* o = r.get()) out.push_back(o);
        // Emptying the list hands the roots over for good: the destructor then finds none to
        // discard.
        roots.clear();
        return out;
    }
    ~Pending() {
        if (!Engine::exists()) return;
        for (Object* o : takeRoots()) Engine::get().discard(o);
    }
};

SceneManager::SceneManager(std::string contentDir)
    : contentDir_(std::move(contentDir)), previous_(gCurrent) {
    gCurrent = this;
}

SceneManager::~SceneManager() {
    pending_.reset();
    if (Engine::exists())
        for (auto& [name, root] : templates_)
            if (Object* o = root.get()) Engine::get().discard(o);
    gCurrent = previous_;
}

SceneManager& SceneManager::current() {
    // Calling this without a manager ends the program, so code that may run without one asks
    // exists() first.
    if (!gCurrent) {
        Log::error("no scene manager is running");
        std::abort();
    }
    return *gCurrent;
}

bool SceneManager::exists() {
    return gCurrent != nullptr;
}

std::string SceneManager::scenePath(const std::string& name) const {
    return contentDir_ + "/scenes/" + name + ".json";
}
std::string SceneManager::templatePath(const std::string& name) const {
    return contentDir_ + "/templates/" + name + ".json";
}

bool SceneManager::loadBuildList(std::string* error) {
    std::string path = contentDir_ + "/build.json";
    try {
        JsonDocument doc = SceneBuilder::parseFile(path);
        const JsonValue& j = doc.root();
        if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
            throw SceneError(path + ": expected {\"scenes\": [names]}");
        // Read whole before it replaces the list: a bad file leaves the list as it was.
        std::vector<std::string> names;
        for (auto& s : j["scenes"]) {
            // Stricter than for templates: a '/' is refused too, so a scene file lies directly in
            // the scenes directory.
            if (!s.is_string() || !safeTemplateName(s.get<std::string>()) ||
                s.get<std::string>().find('/') != std::string::npos)
                throw SceneError(path + ": scene names are plain names, got " + jsonExcerpt(s));
            names.push_back(s.get<std::string>());
        }
        buildList_ = std::move(names);
        return true;
    } catch (const SceneError& e) {
        lastError_ = e.what();
        if (error) *error = lastError_;
        Log::error(lastError_);
        return false;
    }
}

int SceneManager::buildIndexOf(const std::string& name) const {
    auto it = std::find(buildList_.begin(), buildList_.end(), name);
    // Gives the first position if a name is listed twice. The loading calls use -1 as their test
    // for a scene that may not be loaded.
    return it == buildList_.end() ? -1 : int(it - buildList_.begin());
}

// Returns the template's root, from templates_ if it is still alive. A bad name or a missing file
// gives null and sets error; a file that exists but cannot be used throws SceneError.
Object* SceneManager::loadTemplate(const std::string& name, std::string* error) {
    auto it = templates_.find(name);
    if (it != templates_.end()) {
        if (Object* cached = it->second.get()) return cached;
        templates_.erase(it);  // freed with the engine's objects; load it again
    }
    if (!safeTemplateName(name)) {
        if (error) *error = "bad template name '" + name + "'";
        return nullptr;
    }
    // loadingTemplates_ holds the chain of templates now being loaded. If A uses B and B uses A,
    // the list is A, B when A is asked for again, and the load stops here instead of recursing
    // without end.
    if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), name) !=
        loadingTemplates_.end())
        throw SceneError(templatePath(name) + ": the template contains itself");
    // Each template in a chain of copies adds a level of objects; a chain this long can never
    // fit, and loading it would go as deep on the stack.
    if (loadingTemplates_.size() >= size_t(SceneBuilder::kMaxObjectDepth))
        throw SceneError(templatePath(name) + ": templates nest deeper than " +
                         std::to_string(SceneBuilder::kMaxObjectDepth) + " levels");
    loadingTemplates_.push_back(name);
    // Takes the name off on each way out, exceptions included. A name left behind would make the
    // next load of that template look like a cycle.
    struct Pop {
        std::vector<std::string>& v;
        ~Pop() { v.pop_back(); }
    } pop{loadingTemplates_};
    std::string path = templatePath(name);
    // The overload with an error code does not throw filesystem_error, which the SceneError
    // handlers here would not catch.
    std::error_code ec;
    const bool found = std::filesystem::exists(path, ec);
    // A name the file system refuses (too long, say) fails the file using it.
    if (ec) throw SceneError(path + ": " + ec.message());
    if (!found) {
        if (error) *error = "no template file " + path;
        return nullptr;  // the file using it reports a reference to nothing
    }
    JsonDocument j = SceneBuilder::parseFile(path);  // a bad template fails the file using it
    // A template used inside this one comes back into loadTemplate through this callback, which is
    // how the chain above grows.
    SceneBuilder b(Engine::get(), path, [this](const std::string& n) { return loadTemplate(n); });
    Object* root = b.buildTemplate(j);
    // Without this, b would discard the root at the end of the function while the cache and the
    // caller refer to it.
    b.release();
    templates_[name] = Ref<Object>(root);
    return root;
}

std::vector<Object*> SceneManager::buildSceneFile(const std::string& name) {
    std::string path = scenePath(name);
    std::optional<StartupTrace::Span> phase(std::in_place, "read scene file");
    JsonDocument j = SceneBuilder::parseFile(path);
    // emplace destroys the first span before making the second, so the two phases do not overlap.
    phase.emplace("build scene");
    SceneBuilder b(Engine::get(), path, [this](const std::string& n) { return loadTemplate(n); });
    b.buildScene(j);
    return b.release();
}

void SceneManager::fail(const std::string& message, AsyncOperation* op) {
    lastError_ = message;
    ++failedLoadCount_;
    Log::error(message);
    // op is null when nobody waits for the load. isDone is set on failure too, so waiting code
    // ends its wait and must look at failed to tell the outcome.
    if (op) {
        op->failed = true;
        op->isDone = true;
    }
}

// Destroys the old scene inside the call, where LoadScene leaves that to endFrame. A pending
// request is not touched and still runs at the next endFrame.
bool SceneManager::loadSceneNow(const std::string& name, std::string* error) {
    if (buildIndexOf(name) < 0) {
        fail("Scene '" + name + "' is not in the build list", nullptr);
        if (error) *error = lastError_;
        return false;
    }
    try {
        auto roots = buildSceneFile(name);
        StartupTrace::Span phase("switch to scene");
        switchTo(name, std::move(roots));
        return true;
    } catch (const SceneError& e) {
        fail(e.what(), nullptr);
        if (error) *error = lastError_;
        return false;
    }
}

void SceneManager::request(const std::string& name, std::shared_ptr<AsyncOperation> op,
                           bool async) {
    // A name that is not listed fails only its own operation; a request already pending stays.
    if (buildIndexOf(name) < 0) {
        fail("Scene '" + name + "' couldn't be loaded because it is not in the build list",
             op.get());
        return;
    }
    // Also discards roots the earlier request had built.
    pending_.reset();  // a newer request replaces one in progress
    pending_ = std::make_unique<Pending>();
    pending_->name = name;
    pending_->op = std::move(op);
    pending_->async = async;
}

void SceneManager::LoadScene(const std::string& name) {
    current().request(name, std::make_shared<AsyncOperation>(), false);
}

void SceneManager::LoadScene(int buildIndex) {
    auto& sm = current();
    if (buildIndex < 0 || buildIndex >= sm.sceneCountInBuildSettings()) {
        sm.fail("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded",
                nullptr);
        return;
    }
    LoadScene(sm.buildList_[buildIndex]);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    current().request(name, op, true);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto& sm = current();
    if (buildIndex < 0 || buildIndex >= sm.sceneCountInBuildSettings()) {
        // The caller still gets an operation, already failed and done, rather than null.
        auto op = std::make_shared<AsyncOperation>();
        sm.fail("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded",
                op.get());
        return op;
    }
    return LoadSceneAsync(sm.buildList_[buildIndex]);
}

// Carries out the pending request, if there is one. An asynchronous load moves one stage per call,
// so the switch comes at the fourth call at the earliest.
void SceneManager::endFrame() {
    if (!pending_) return;
    Pending& p = *pending_;
    try {
        if (!p.async) {
            auto roots = buildSceneFile(p.name);
            // The operation and the name are copied because the reset below destroys p. The reset
            // comes before switchTo so that a scene requested by a callback during the switch is
            // kept for the next endFrame.
            auto op = p.op;
            std::string name = p.name;
            pending_.reset();
            switchTo(name, std::move(roots));
            if (op) {
                op->progress = 1;
                op->isDone = true;
            }
            return;
        }
        // Asynchronous: read, build, resolve over three frames, then switch.
        switch (p.stage) {
            case 0:
                p.json = SceneBuilder::parseFile(scenePath(p.name));
                p.op->progress = 0.3f;
                p.stage = 1;
                return;
            case 1: {
                std::string path = scenePath(p.name);
                p.builder = std::make_unique<SceneBuilder>(
                    Engine::get(), path, [this](const std::string& n) { return loadTemplate(n); });
                p.builder->buildScene(p.json);
                // From here the roots are held through Ref, since they may wait several frames and
                // be freed by the engine in the meantime.
                for (Object* r : p.builder->release()) p.roots.emplace_back(r);
                p.builder.reset();
                p.op->progress = 0.6f;
                p.stage = 2;
                return;
            }
            case 2:
                p.json = JsonDocument();  // freed before the switch frame, which has enough to do
                p.op->progress = 0.9f;
                p.stage = 3;
                return;
            default: {
                // While activation is held back, each call returns here with the scene built and
                // progress still at 0.9.
                if (!p.op->allowSceneActivation) return;
                auto op = p.op;
                // Must come before the reset, or ~Pending would discard the very roots about to be
                // switched to.
                auto roots = p.takeRoots();
                std::string name = p.name;
                pending_.reset();
                switchTo(name, std::move(roots));
                op->progress = 1;
                op->isDone = true;
                return;
            }
        }
    } catch (const SceneError& e) {
        // Kept in a local because the reset destroys p, along with anything partly built.
        auto op = p.op;
        pending_.reset();
        fail(e.what(), op.get());
    }
}

// The order is the point: the beforeLoad_ callbacks still see the old scene, the old objects go
// before the new roots join, so that only the old ones are destroyed, and the afterLoad_ callbacks
// run once all roots are in.
void SceneManager::switchTo(const std::string& name, std::vector<Object*> roots) {
    for (auto& f : beforeLoad_) Engine::get().guarded("before scene load", f);
    Engine& e = Engine::get();
    e.destroySceneObjects();
    // Set before the roots are adopted, so whatever adopting them sets off already finds the new
    // name.
    activeName_ = name;
    ++loadCount_;
    e.markLevelLoaded();
    for (Object* r : roots) e.adopt(r);
    Log::info("Scene loaded: " + name);
    for (auto& f : afterLoad_) e.guarded("scene loaded", [&] { f(name); });
}

}  // namespace eng
