#pragma once
// Scenes by name or build index. The build list (content/build.json) fixes the order:
//   { "scenes": ["Splash", "MainMenu", ...] }
// Scene files live in content/scenes/NAME.json, templates in content/templates/NAME.json.
// A load replaces every scene object except those marked to survive; a synchronous load
// switches at the end of the current frame, an asynchronous one builds over a few frames with
// a progress value that runs up to 0.9, then switches.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/scene/field.h"

namespace eng {

class Object;

struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool failed = false;
    bool allowSceneActivation = true;
};

class SceneManager : public EngineSystem {
  public:
    explicit SceneManager(std::string contentDir);
    ~SceneManager() override;
    static SceneManager& current();
    static bool exists();

    const std::string& contentDir() const { return contentDir_; }
    // Reads the build list; false (and a logged message) when it is missing or bad.
    bool loadBuildList(std::string* error = nullptr);
    const std::vector<std::string>& buildList() const { return buildList_; }
    int sceneCountInBuildSettings() const { return int(buildList_.size()); }
    int buildIndexOf(const std::string& name) const;

    // Loads and switches at once (start-up, tools, tests). False with *error on a bad file or name.
    bool loadSceneNow(const std::string& name, std::string* error = nullptr);
    // Static helpers in the style game code uses.
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    const std::string& activeSceneName() const { return activeName_; }
    int activeSceneBuildIndex() const { return buildIndexOf(activeName_); }

    // Template roots by name, loaded once; nullptr (and the error) on failure.
    Object* loadTemplate(const std::string& name, std::string* error = nullptr);
    // Builds the scene file into unattached roots, or throws SceneError.
    std::vector<Object*> buildSceneFile(const std::string& name);

    // Run before every switch (the settings store flushes here) and after it.
    void addBeforeLoadHook(std::function<void()> f) { beforeLoad_.push_back(std::move(f)); }
    void addSceneLoadedHook(std::function<void(const std::string&)> f) {
        afterLoad_.push_back(std::move(f));
    }
    const std::string& lastError() const { return lastError_; }
    unsigned loadCount() const { return loadCount_; }
    // Loads refused so far (bad name, index or file); each also sets lastError().
    unsigned failedLoadCount() const { return failedLoadCount_; }

    void endFrame() override;

  private:
    struct Pending;
    void request(const std::string& name, std::shared_ptr<AsyncOperation> op, bool async);
    void switchTo(const std::string& name, std::vector<Object*> roots);
    std::string scenePath(const std::string& name) const;
    std::string templatePath(const std::string& name) const;
    void fail(const std::string& message, AsyncOperation* op);

    std::string contentDir_;
    std::vector<std::string> buildList_;
    // Watched: the engine frees templates itself when it shuts down (destroyAll).
    std::map<std::string, Ref<Object>> templates_;
    std::vector<std::string> loadingTemplates_;  // to catch templates that contain themselves
    std::unique_ptr<Pending> pending_;
    std::string activeName_;
    std::string lastError_;
    std::vector<std::function<void()>> beforeLoad_;
    std::vector<std::function<void(const std::string&)>> afterLoad_;
    unsigned loadCount_ = 0;
    unsigned failedLoadCount_ = 0;
    SceneManager* previous_ = nullptr;
};

}  // namespace eng
