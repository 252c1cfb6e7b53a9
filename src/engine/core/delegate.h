#pragma once

namespace engine {

template <class Sig>
class Delegate;

/// A handler bound to one object and one member function (or to a free function). Two
/// delegates are equal when they bind the same object and the same function, so unsubscribing
/// removes exactly the handler that was added. The bound object is not owned.
template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  Delegate() = default;

  template <auto Method, class C>
  static Delegate Bind(C* object) {
    Delegate d;
    d.object_ = const_cast<void*>(static_cast<const void*>(object));
    d.stub_ = [](void* o, Args... args) -> R {
      return (static_cast<C*>(o)->*Method)(static_cast<Args&&>(args)...);
    };
    return d;
  }
  template <R (*Function)(Args...)>
  static Delegate Free() {
    Delegate d;
    d.stub_ = [](void*, Args... args) -> R { return Function(static_cast<Args&&>(args)...); };
    return d;
  }

  R operator()(Args... args) const { return stub_(object_, static_cast<Args&&>(args)...); }
  explicit operator bool() const { return stub_ != nullptr; }
  bool operator==(const Delegate& other) const = default;
  const void* target() const { return object_; }

 private:
  void* object_ = nullptr;
  R (*stub_)(void*, Args...) = nullptr;
};

namespace detail {
template <class M>
struct MemberSignature;
template <class C, class R, class... Args>
struct MemberSignature<R (C::*)(Args...)> {
  using Class = C;
  using type = R(Args...);
};
template <class C, class R, class... Args>
struct MemberSignature<R (C::*)(Args...) const> {
  using Class = const C;
  using type = R(Args...);
};
}  // namespace detail

/// `Bind<&GameManager::OnTouch>(this)`: a delegate of the member function's own signature.
template <auto Method, class C>
auto Bind(C* object) {
  using Sig = typename detail::MemberSignature<decltype(Method)>::type;
  return Delegate<Sig>::template Bind<Method>(object);
}

}  // namespace engine
