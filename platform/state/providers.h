#pragma once
// The provider kinds. A provider is a small value naming one piece of state: define each once as a
// global constant; copies share its identity. Families make one provider per argument.
//
//   Provider<T>               T body(Ref&)                         state T
//   NotifierProvider<N>       N : Notifier<T>, T N::build(Ref&)    state T
//   FutureProvider<T>         QCoro::Task<T> body(Ref&)            state AsyncValue<T>
//   AsyncNotifierProvider<N>  N : AsyncNotifier<T>                 state AsyncValue<T>
//   StreamProvider<T>         void body(Ref&, Sink<T>)             state AsyncValue<T>
//   Family<P, Arg>            the same bodies with a last argument `const Arg&`

#include "platform/state/elements.h"

#include <QString>

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace tavu::state {

struct ProviderOptions {
  // Disposed (queued) once nothing watches or listens to it and no keep-alive link is open.
  bool autoDispose = false;
};
inline constexpr ProviderOptions kAutoDispose{true};

// A replacement for a provider (or a whole family) in one container: how tests put fakes in.
struct Override {
  detail::ProviderId id;  // without an argument for a whole family
  std::function<std::shared_ptr<const void>(const detail::FamilyKeyBase *arg)> makeDefinition;
};

template <class T>
struct PlainKind {
  using State = T;
  using Body = std::function<T(Ref &)>;
  using Element = detail::PlainElement<T>;
};
// Notifier kinds: the body makes the notifier object.
template <class N, template <class> class E>
struct NotifierKindOf {
  using State = typename N::State;
  using Body = std::function<std::unique_ptr<N>()>;
  using Element = E<N>;
  using Notifier = N;
};
template <class N>
using NotifierKind = NotifierKindOf<N, detail::NotifierElement>;
template <class N>
using AsyncNotifierKind = NotifierKindOf<N, detail::AsyncNotifierElement>;
template <class T>
struct FutureKind {
  using State = AsyncValue<T>;
  using Body = std::function<QCoro::Task<T>(Ref &)>;
  using Element = detail::FutureElement<T>;
};
template <class T>
struct StreamKind {
  using State = AsyncValue<T>;
  using Body = std::function<void(Ref &, Sink<T>)>;
  using Element = detail::StreamElement<T>;
};

template <class P, class R>
class Selection;

template <class Kind>
class BasicProvider {
 public:
  using KindType = Kind;
  using State = typename Kind::State;
  using Body = typename Kind::Body;
  using Def = detail::Definition<Body>;

  BasicProvider(QString name, Body body, ProviderOptions options = {})
      : def_(std::make_shared<const Def>(Def{std::move(name), options.autoDispose, std::move(body)})) {
    id_.definition = def_.get();
  }
  // A notifier provider needs no body when its notifier is default-constructible.
  explicit BasicProvider(QString name, ProviderOptions options = {})
    requires requires { typename Kind::Notifier; } && std::default_initializable<typename Kind::Notifier>
      : BasicProvider(std::move(name), [] { return std::make_unique<typename Kind::Notifier>(); }, options) {}

  // A family member (made by Family).
  BasicProvider(detail::ProviderId id, std::shared_ptr<const Def> def) : id_(std::move(id)), def_(std::move(def)) {}

  const QString &name() const { return def_->name; }
  bool autoDispose() const { return def_->autoDispose; }
  const detail::ProviderId &id() const { return id_; }
  const std::shared_ptr<const Def> &definition() const { return def_; }

  // Watch or listen to a part of the state: dependents hear of a change only when that part
  // changes (compared with ==).
  template <class F>
  auto select(F selector) const {
    using R = std::decay_t<std::invoke_result_t<F, const State &>>;
    static_assert(std::equality_comparable<R>, "a selected value must be comparable with ==");
    return Selection<BasicProvider, R>(*this, std::function<R(const State &)>(std::move(selector)));
  }

  // This provider with another body in one container.
  Override overrideWith(Body body) const {
    auto def = std::make_shared<const Def>(Def{def_->name, def_->autoDispose, std::move(body)});
    return Override{id_, [def](const detail::FamilyKeyBase *) { return std::shared_ptr<const void>(def); }};
  }
  // A plain provider that gives `value`.
  template <class V>
    requires std::same_as<Kind, PlainKind<std::decay_t<V>>>
  Override overrideWithValue(V value) const {
    return overrideWith([value](Ref &) { return value; });
  }

 private:
  detail::ProviderId id_;
  std::shared_ptr<const Def> def_;
};

template <class T>
using Provider = BasicProvider<PlainKind<T>>;
template <class N>
using NotifierProvider = BasicProvider<NotifierKind<N>>;
template <class T>
using FutureProvider = BasicProvider<FutureKind<T>>;
template <class N>
using AsyncNotifierProvider = BasicProvider<AsyncNotifierKind<N>>;
template <class T>
using StreamProvider = BasicProvider<StreamKind<T>>;

// A selected part of a provider's state.
template <class P, class R>
class Selection {
 public:
  using Provider = P;
  using Value = R;
  Selection(P provider, std::function<R(const typename P::State &)> selector)
      : provider_(std::move(provider)), selector_(std::move(selector)) {}
  const P &provider() const { return provider_; }
  R operator()(const typename P::State &state) const { return selector_(state); }

 private:
  P provider_;
  std::function<R(const typename P::State &)> selector_;
};

namespace detail {
template <class Body, class Arg>
struct WithArg;
template <class R, class... A, class Arg>
struct WithArg<std::function<R(A...)>, Arg> {
  using Type = std::function<R(A..., const Arg &)>;
  static std::function<R(A...)> bind(Type body, Arg arg) {
    return [body = std::move(body), arg = std::move(arg)](A... a) -> R { return body(std::forward<A>(a)..., arg); };
  }
};
}  // namespace detail

// One provider per argument (compared with <). `family(arg)` is that argument's provider; its
// debug name is the family's name with the argument.
template <class P, class Arg>
class Family {
 public:
  using Member = P;
  using Body = typename detail::WithArg<typename P::Body, Arg>::Type;

  Family(QString name, Body body, ProviderOptions options = {})
      : def_(std::make_shared<const FamilyDef>(FamilyDef{std::move(name), options.autoDispose, std::move(body)})) {}

  P operator()(Arg arg) const { return member(def_, std::move(arg)); }
  const QString &name() const { return def_->name; }

  // Every member of this family with another body, in one container.
  Override overrideWith(Body body) const {
    auto def = std::make_shared<const FamilyDef>(FamilyDef{def_->name, def_->autoDispose, std::move(body)});
    return Override{detail::ProviderId{def_.get(), nullptr}, [def](const detail::FamilyKeyBase *key) {
                      const auto &arg = static_cast<const detail::FamilyKey<Arg> *>(key)->arg;
                      return std::shared_ptr<const void>(member(def, arg).definition());
                    }};
  }

 private:
  struct FamilyDef {
    QString name;
    bool autoDispose = false;
    Body body;
  };
  static P member(const std::shared_ptr<const FamilyDef> &def, Arg arg) {
    auto key = std::make_shared<const detail::FamilyKey<Arg>>(arg);
    auto memberDef = std::make_shared<const typename P::Def>(typename P::Def{
        def->name + QLatin1Char('(') + key->text() + QLatin1Char(')'), def->autoDispose,
        detail::WithArg<typename P::Body, Arg>::bind(def->body, std::move(arg))});
    return P(detail::ProviderId{def.get(), std::move(key)}, std::move(memberDef));
  }

  std::shared_ptr<const FamilyDef> def_;
};

template <class T, class Arg>
using ProviderFamily = Family<Provider<T>, Arg>;
template <class T, class Arg>
using FutureProviderFamily = Family<FutureProvider<T>, Arg>;
template <class T, class Arg>
using StreamProviderFamily = Family<StreamProvider<T>, Arg>;
template <class N, class Arg>
using NotifierProviderFamily = Family<NotifierProvider<N>, Arg>;

}  // namespace tavu::state
