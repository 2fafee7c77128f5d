#pragma once
// Non-owning references that never dangle: an object or component that is gone reads as
// empty. Everything the engine owns carries a life token; a Ref watches it.
#include <memory>

namespace eng {

class LifeToken {
  public:
    LifeToken() : token_(std::make_shared<char>(0)) {}
    LifeToken(const LifeToken&) : token_(std::make_shared<char>(0)) {}  // a copy is a new life
    LifeToken& operator=(const LifeToken&) { return *this; }
    std::weak_ptr<char> watch() const { return token_; }

  private:
    std::shared_ptr<char> token_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        reset(o.get());
    }

    void reset(T* p = nullptr) {
        ptr_ = p;
        if (p)
            life_ = p->lifeToken().watch();
        else
            life_.reset();
    }
    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    // The raw pointer this reference was set to, even if the target is gone.
    T* raw() const { return ptr_; }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace eng
