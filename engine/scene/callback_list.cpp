/*
 * Runs the calls set up in a scene file, and moves them between JSON, memory and copied object
 * trees. A call stores its component type and operation by name, and invoke() looks both up each
 * time it runs. Reading checks those names at once but defers the check on the target, because its
 * object may not exist yet. Copying redirects each target to its counterpart in the copied tree.
 */
#include "engine/scene/callback_list.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace eng {

void CallbackList::invoke() const {
    // Copies, so that a call that changes this list does not disturb the running loop.
    auto calls = calls_;
    auto listeners = listeners_;
    for (const auto& call : calls) {
        Object* target = call.target.get();
        if (!target) continue;
        const TypeInfo* type = TypeRegistry::instance().find(call.type);
        Component* comp = type ? target->getComponent(*type) : nullptr;
        // A component can be missing by the time the call runs even if loading found it, so a
        // failed lookup skips this call and goes on with the next.
        if (!comp) continue;
        const OpInfo* op = comp->type().findOp(call.op);
        if (!op) continue;
        Engine::get().guarded(call.op.c_str(), [&] { op->call(*comp, call.arg); });
    }
    // Listeners run after the configured calls, in the order they were added.
    for (auto& f : listeners) Engine::get().guarded("listener", f);
}

Json valueToJson(const Value& v) {
    switch (argTypeOf(v)) {
        case ArgType::None:
            return nullptr;
        case ArgType::Bool:
            return std::get<bool>(v);
        case ArgType::Int:
            return std::get<int>(v);
        case ArgType::Float:
            return std::get<float>(v);
        case ArgType::String:
            return std::get<std::string>(v);
    }
    return nullptr;
}

void FieldCodec<CallbackList>::read(const JsonValue& j, CallbackList& v, LoadContext& c) {
    if (!j.is_array()) c.fail("expected a list of calls, got " + describeJson(j));
    v.calls().clear();
    // The list gets its full size before any call is read, so the calls do not move while it
    // fills. A slot given to deferReference() has to keep its address until runDeferred() uses it.
    v.calls().resize(j.size());
    std::string base = c.field;
    for (size_t i = 0; i < j.size(); ++i) {
        // With the field "onClick", an error in the second call is reported at "onClick[1]". The
        // plain name is put back after the loop.
        c.field = base + "[" + std::to_string(i) + "]";
        const JsonValue& e = j[i];
        if (!e.is_object()) c.fail("expected a call {target, type, op, arg}");
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "type" && it.key() != "op" && it.key() != "arg")
                c.fail("unknown key '" + std::string(it.key()) + "' in a call");
        if (!e.contains("type") || !e["type"].is_string())
            c.fail("a call needs a component \"type\"");
        if (!e.contains("op") || !e["op"].is_string()) c.fail("a call needs an \"op\"");
        PersistentCall& call = v.calls()[i];
        call.type = e["type"].get<std::string>();
        call.op = e["op"].get<std::string>();
        const TypeInfo* type = TypeRegistry::instance().find(call.type);
        if (!type) c.fail("unknown component type '" + call.type + "'");
        const OpInfo* op = type->findOp(call.op);
        if (!op) c.fail(call.type + " has no operation '" + call.op + "'");
        if (e.contains("arg")) {
            const JsonValue& a = e["arg"];
            switch (op->arg) {
                case ArgType::None:
                    // fail() throws and never returns, so this case cannot run on into the next.
                    // Even a null "arg" is refused here.
                    c.fail("operation '" + call.op + "' takes no argument");
                case ArgType::Bool:
                    if (!a.is_boolean()) c.fail("operation '" + call.op + "' takes a bool");
                    call.arg = a.get<bool>();
                    break;
                case ArgType::Int:
                    if (!a.is_number_integer())
                        c.fail("operation '" + call.op + "' takes a whole number");
                    // A whole number can still be too large for an int, such as 3000000000, so the
                    // range is checked before the conversion.
                    if (!fitsInt(a))
                        c.fail("operation '" + call.op + "': the number " + jsonExcerpt(a) +
                               " is out of range");
                    call.arg = a.get<int>();
                    break;
                case ArgType::Float:
                    if (!a.is_number()) c.fail("operation '" + call.op + "' takes a number");
                    call.arg = readFloat(a, c);
                    break;
                case ArgType::String:
                    if (!a.is_string()) c.fail("operation '" + call.op + "' takes text");
                    call.arg = a.get<std::string>();
                    break;
            }
        } else {
            switch (op->arg) {  // an omitted argument is the type's zero value
                case ArgType::None:
                    break;
                case ArgType::Bool:
                    call.arg = false;
                    break;
                case ArgType::Int:
                    call.arg = 0;
                    break;
                case ArgType::Float:
                    call.arg = 0.f;
                    break;
                case ArgType::String:
                    call.arg = std::string();
                    break;
            }
        }
        if (!e.contains("target")) c.fail("a call needs a \"target\" object");
        FieldCodec<Ref<Object>>::read(e["target"], call.target, c);
        // Check, once the target is known, that it carries the named type.
        LoadContext* ctx = &c;
        // These are copied because c moves on to other fields before the work runs, and
        // runDeferred() leaves it to the work to set its own place for error messages. The list is
        // held by address and the call by index, so the list must stay where it is, with its
        // entries in order, until then.
        std::string objectPath = c.objectPath, field = c.field;
        size_t index = i;
        CallbackList* list = &v;
        c.defer([ctx, objectPath, field, index, list, type] {
            // This work is deferred after the target was read, so a reference deferred by that
            // read has been set by now. A null target passes the check, and invoke() skips it.
            Object* t = list->calls()[index].target.get();
            if (t && !t->getComponent(*type)) {
                ctx->objectPath = objectPath;
                ctx->field = field;
                ctx->fail("reference to nothing: object '" + t->path() + "' has no " + type->name);
            }
        });
    }
    c.field = base;
}

Json FieldCodec<CallbackList>::write(const CallbackList& v) {
    Json a = Json::array();
    for (auto& call : v.calls()) {
        Json e = {{"target", FieldCodec<Ref<Object>>::write(call.target)},
                  {"type", call.type},
                  {"op", call.op}};
        // The key is left out when there is no argument, since read() refuses "arg" on an
        // operation that takes none.
        if (argTypeOf(call.arg) != ArgType::None) e["arg"] = valueToJson(call.arg);
        a.push_back(e);
    }
    return a;
}

void FieldCodec<CallbackList>::copy(CallbackList& d, const CallbackList& s,
                                    const CopyContext& ctx) {
    // Only the configured calls are replaced: d keeps its own listeners, and those of s are not
    // copied.
    d.calls().clear();
    for (auto& call : s.calls()) {
        PersistentCall c = call;
        Object* t = call.target.get();
        // remap() returns the original for an object that was not copied, so a target outside the
        // copied tree stays shared by both lists.
        c.target.reset(t ? ctx.remap(t) : nullptr);
        d.calls().push_back(std::move(c));
    }
}

}  // namespace eng
