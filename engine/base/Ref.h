// Intrusive reference counting. A Ref starts with a count of 0; the first
// RefPtr that takes it makes the count 1, and the last one to let go deletes it.
// Parents hold their children through RefPtr, so a node lives while it is in a
// tree or while game code keeps a RefPtr to it.
#pragma once
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {
class Ref {
 public:
  void retain();
  void release();
  int getReferenceCount() const { return _referenceCount; }

  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

 protected:
  Ref();
  virtual ~Ref();

 private:
  int _referenceCount = 0;
};

template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  RefPtr(T* p) : _p(p) {
    if (_p) _p->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o._p) {}
  RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
  template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
  RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
  template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
  RefPtr(RefPtr<U>&& o) noexcept : _p(o.detach()) {}
  ~RefPtr() {
    if (_p) _p->release();
  }

  RefPtr& operator=(const RefPtr& o) {
    reset(o._p);
    return *this;
  }
  RefPtr& operator=(RefPtr&& o) noexcept {
    if (this != &o) {
      T* old = _p;
      _p = o._p;
      o._p = nullptr;
      if (old) old->release();
    }
    return *this;
  }
  RefPtr& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  // Retains the new pointer before releasing the old one, so reset(get()) is safe.
  void reset(T* p = nullptr) {
    if (p) p->retain();
    T* old = _p;
    _p = p;
    if (old) old->release();
  }
  // Gives up ownership without releasing; the caller takes over the reference.
  T* detach() {
    T* p = _p;
    _p = nullptr;
    return p;
  }

  T* get() const { return _p; }
  T* operator->() const { return _p; }
  T& operator*() const { return *_p; }
  explicit operator bool() const { return _p != nullptr; }

 private:
  T* _p = nullptr;
};

template <class T, class U>
bool operator==(const RefPtr<T>& a, const RefPtr<U>& b) {
  return a.get() == b.get();
}
template <class T, class U>
bool operator!=(const RefPtr<T>& a, const RefPtr<U>& b) {
  return a.get() != b.get();
}
template <class T, class U>
bool operator==(const RefPtr<T>& a, const U* b) {
  return a.get() == b;
}
template <class T, class U>
bool operator!=(const RefPtr<T>& a, const U* b) {
  return a.get() != b;
}
template <class T, class U>
bool operator==(const U* b, const RefPtr<T>& a) {
  return a.get() == b;
}
template <class T, class U>
bool operator!=(const U* b, const RefPtr<T>& a) {
  return a.get() != b;
}
template <class T>
bool operator==(const RefPtr<T>& a, std::nullptr_t) {
  return !a;
}
template <class T>
bool operator!=(const RefPtr<T>& a, std::nullptr_t) {
  return static_cast<bool>(a);
}
template <class T>
bool operator<(const RefPtr<T>& a, const RefPtr<T>& b) {
  return a.get() < b.get();
}

template <class T, class... A>
RefPtr<T> makeRef(A&&... a) {
  return RefPtr<T>(new T(std::forward<A>(a)...));
}
}  // namespace engine

namespace std {
template <class T>
struct hash<engine::RefPtr<T>> {
  size_t operator()(const engine::RefPtr<T>& p) const { return std::hash<T*>()(p.get()); }
};
}  // namespace std
