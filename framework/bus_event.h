#pragma once
// A multicast event of the bus: an ordered list of handlers, each a (target, operation) pair
// called with (sender, empty argument).
//
// The list is a value. Subscribe and Unsubscribe build a new list and store it, so a raise
// that is running keeps the list it started with: a handler added during a raise is first
// called by the next raise, and one removed during a raise is still called by this one.
//
// Targets are engine objects or components, watched through their life tokens: a target that
// has been destroyed without unsubscribing is skipped, never called, and is dropped the next
// time the list is rebuilt.
//
//   OruEvents::OnGameStart.Subscribe(this, &bikeController::OnGameStart);
//   OruEvents::OnGameStart.Raise(nullptr);
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/sender.h"

namespace game {

// The event argument. It never carries anything; the sender holds the message.
struct EventArgs {
    static const EventArgs Empty;
};
inline const EventArgs EventArgs::Empty{};

class BusEvent {
  public:
    template <class T>
    using Operation = void (T::*)(const Sender&, const EventArgs&);
    using Function = void (*)(const Sender&, const EventArgs&);

    constexpr BusEvent() = default;
    ~BusEvent() { release(list_); }
    BusEvent(const BusEvent&) = delete;
    BusEvent& operator=(const BusEvent&) = delete;

    // Appends the pair; the same pair may be in the list more than once. The operation may be
    // one of a base class of the target.
    template <class T, class U>
    requires std::is_base_of_v<U, T>
    void Subscribe(T* target, Operation<U> op) {
        if (target && op) append(make<U>(target, op));
    }
    // Removes the last entry equal to the pair; nothing when there is none.
    template <class T, class U>
    requires std::is_base_of_v<U, T>
    void Unsubscribe(T* target, Operation<U> op) {
        if (target && op) removeLast(make<U>(target, op));
    }
    // Class-wide handlers (no target), e.g. a bridge to an outside service.
    void Subscribe(Function f);
    void Unsubscribe(Function f);

    // Calls every live handler of the list as it stood when the raise began, in order.
    void Raise(const Sender& sender, const EventArgs& e = EventArgs::Empty) const {
        List* list = list_;
        if (!list) return;
        Hold hold(list);  // keeps the list alive even if a handler replaces it
        for (const Handler& h : list->handlers) {
            if (h.watched && h.life.expired()) continue;
            h.kind->call(h, sender, e);
        }
    }

    // Whether a raise would call anything: destroyed targets do not count.
    bool HasHandlers() const;
    // Live entries; a pair subscribed twice counts twice.
    size_t HandlerCount() const;
    void Clear() { store(nullptr); }

  private:
    struct Handler;
    struct Kind {
        void (*call)(const Handler&, const Sender&, const EventArgs&);
        bool (*same)(const Handler&, const Handler&);
    };
    struct Dummy {};
    static constexpr size_t kOpSize = sizeof(Operation<Dummy>);
    struct Handler {
        void* target = nullptr;
        std::weak_ptr<char> life;
        bool watched = false;
        const Kind* kind = nullptr;
        alignas(alignof(Operation<Dummy>)) unsigned char op[kOpSize] = {};
        Function fn = nullptr;
    };
    // An immutable list shared by the event and the raises running over it. Everything runs on
    // the main thread, so the count needs no atomic operations.
    struct List {
        std::vector<Handler> handlers;
        mutable int refs = 1;
    };
    static void release(const List* l) {
        if (l && --l->refs == 0) delete l;
    }
    struct Hold {
        explicit Hold(const List* l) : list(l) { ++l->refs; }
        ~Hold() { release(list); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        const List* list;
    };
    void store(List* next) {
        List* old = list_;
        list_ = next;
        release(old);
    }

    template <class T>
    struct KindOf {
        static Operation<T> opOf(const Handler& h) {
            Operation<T> op;
            std::memcpy(&op, h.op, sizeof op);
            return op;
        }
        static void call(const Handler& h, const Sender& s, const EventArgs& e) {
            (static_cast<T*>(h.target)->*opOf(h))(s, e);
        }
        static bool same(const Handler& a, const Handler& b) { return opOf(a) == opOf(b); }
        static constexpr Kind kind{&call, &same};
    };

    template <class T>
    static Handler make(T* target, Operation<T> op) {
        static_assert(sizeof(Operation<T>) <= kOpSize, "operation pointer too large");
        Handler h;
        h.target = static_cast<void*>(target);
        h.life = target->lifeToken().watch();
        h.watched = true;
        h.kind = &KindOf<T>::kind;
        std::memcpy(h.op, &op, sizeof op);
        return h;
    }
    static const Kind kFunctionKind;
    static Handler makeFunction(Function f);
    static bool equal(const Handler& a, const Handler& b);
    void append(Handler h);
    void removeLast(const Handler& h);

    List* list_ = nullptr;
};

}  // namespace game
