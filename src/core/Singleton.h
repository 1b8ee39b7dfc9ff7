// The single instance of a manager, created on first use and kept until the
// process ends. Main thread only: there is no lock.
//
// Every instance made is listed in SingletonRegistry, so that a test can start
// the next case from fresh instances (SingletonRegistry::destroyAll()); the
// game itself never destroys one.
#pragma once
#include <cstddef>
#include <new>

class SingletonRegistry {
 public:
  using Destroy = void (*)();
  // Destroys every instance, the newest first (one made while another was
  // being built goes after it, so a destructor may still use what its
  // constructor reached), and any a destructor makes on the way. The next
  // getInstance() of each makes a fresh one. Tests only.
  static void destroyAll();
  // Instances alive now.
  static size_t count();

  static void add(Destroy destroy);
  static void remove(Destroy destroy);
};

template <class T>
class Singleton {
 public:
  // A failed allocation leaves the instance null; callers assume it exists.
  static T* getInstance() {
    if (!_instance) {
      _instance = new (std::nothrow) T();
      if (_instance) SingletonRegistry::add(&destroyInstance);
    }
    return _instance;
  }
  // The instance if one exists; never makes one.
  static T* getInstanceIfExists() { return _instance; }
  // Destroys the instance; the next getInstance() makes a fresh one. While
  // it is being destroyed getInstance() would make another, so destructors
  // must not ask for their own class.
  static void destroyInstance() {
    T* old = _instance;
    if (!old) return;
    _instance = nullptr;
    SingletonRegistry::remove(&destroyInstance);
    delete old;
  }

 protected:
  static inline T* _instance = nullptr;
};
