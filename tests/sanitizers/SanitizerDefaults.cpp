// Default options of the sanitizer runtimes, linked into every program of the
// sanitizer build so that ctest, fuzzers and hand runs behave the same.
#ifndef GR_UBSAN_SUPPRESSIONS
#define GR_UBSAN_SUPPRESSIONS ""
#endif

extern "C" {
const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=1"; }

// Leaks inside system libraries that the project cannot free: SDL2's and its
// companions' internal allocations, fontconfig, and Mesa's software driver.
// The dynamic loader's and GLib's bookkeeping of libraries loaded at run time
// is referenced only from thread-local storage, so runs that skip scanning it
// (use_tls=0, see the program tests) would report it.
const char* __lsan_default_suppressions() {
  return "leak:libSDL2-2.0.so\n"
         "leak:libSDL2_mixer\n"
         "leak:libSDL2_ttf\n"
         "leak:libSDL2_image\n"
         "leak:libfontconfig\n"
         "leak:libEGL_mesa\n"
         "leak:libGLX_mesa\n"
         "leak:libgallium\n"
         "leak:swrast_dri\n"
         "leak:libLLVM\n"
         "leak:libglapi\n"
         "leak:libdbus\n"
         "leak:libglib-2.0\n"
         "leak:_dl_map_object_deps\n"
         "leak:add_to_global_resize\n";
}

const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1:suppressions=" GR_UBSAN_SUPPRESSIONS;
}
}
