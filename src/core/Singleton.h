// The single instance of a manager, created on first use and kept until the
// process ends. Main thread only: there is no lock.
#pragma once
#include <new>

template <class T>
class Singleton {
 public:
  // A failed allocation leaves the instance null; callers assume it exists.
  static T* getInstance() {
    if (!_instance) _instance = new (std::nothrow) T();
    return _instance;
  }

 protected:
  static inline T* _instance = nullptr;
};
