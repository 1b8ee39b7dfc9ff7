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
// Every rule names a library file, which the leak checker knows for each frame
// without a symbolizer or debug symbols; function names would not be known on
// a machine without the C library's debug symbols. The loader (ld-linux-*.so)
// runs none of the project's code (its libraries are static), so its rule only
// covers the loader's own allocations and those of system libraries' start-up.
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
         "leak:/ld-linux-\n";
}

const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1:suppressions=" GR_UBSAN_SUPPRESSIONS;
}
}
