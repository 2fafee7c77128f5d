#pragma once
// A list of calls set up in a scene file, invoked by on-screen controls and configured
// callbacks: each names a target object, a component type on it, an operation and an optional
// argument. In a file:
//   "onClick": [{"target": "Canvas/Menu", "type": "MainMenu", "op": "btn_Play"},
//               {"target": "Canvas/Menu", "type": "MainMenu", "op": "SetVolume", "arg": 0.5}]
// Listeners can also be added from code. Calls whose target is gone are skipped.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/value.h"
#include "engine/scene/field.h"

namespace eng {

struct PersistentCall {
    Ref<Object> target;
    std::string type;
    std::string op;
    Value arg;
};

class CallbackList {
  public:
    void invoke() const;
    void addListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
    void removeAllListeners() { listeners_.clear(); }
    void addCall(PersistentCall call) { calls_.push_back(std::move(call)); }
    const std::vector<PersistentCall>& calls() const { return calls_; }
    std::vector<PersistentCall>& calls() { return calls_; }
    size_t size() const { return calls_.size() + listeners_.size(); }

  private:
    std::vector<PersistentCall> calls_;
    std::vector<std::function<void()>> listeners_;
};

template <>
struct FieldCodec<CallbackList> {
    static constexpr FieldKind kind = FieldKind::Callbacks;
    static std::string typeName() { return "callback list"; }
    static void read(const JsonValue& j, CallbackList& v, LoadContext& c);
    static Json write(const CallbackList& v);
    static void copy(CallbackList& d, const CallbackList& s, const CopyContext& ctx);
};

Json valueToJson(const Value& v);

}  // namespace eng
