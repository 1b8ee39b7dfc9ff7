# Link-time optimisation of what ships and what measures it: the engine, the
# game's libraries, the game, the level bot and the benchmarks, in Release and
# RelWithDebInfo builds. The libraries' objects carry machine code too, so the
# test programs link them as usual, without the whole-program pass.
option(GUMMYRACE_LTO "Link-time optimisation of the game, the level bot and the benchmarks in release builds" ON)

function(gr_enable_lto)
  if(NOT GUMMYRACE_LTO OR GUMMYRACE_SANITIZE OR GUMMYRACE_FUZZ)
    return()
  endif()
  include(CheckIPOSupported)
  check_ipo_supported(RESULT _supported OUTPUT _why LANGUAGES CXX)
  if(NOT _supported)
    message(STATUS "Link-time optimisation not available: ${_why}")
    return()
  endif()
  set(_targets engine ${GR_LAYER_LIBS} gummyrace)
  foreach(_t IN ITEMS gummyrace_levelbot)
    if(TARGET ${_t})
      list(APPEND _targets ${_t})
    endif()
  endforeach()
  if(GUMMYRACE_BUILD_BENCH)
    get_property(_bench_targets DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/bench PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND _targets ${_bench_targets})
  endif()
  # The test programs link the same objects by their machine code: without
  # this GCC's linker plugin would run the whole-program pass for each of them.
  if(GUMMYRACE_BUILD_TESTS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    get_property(_test_targets DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_t IN LISTS _test_targets)
      get_target_property(_type ${_t} TYPE)
      if(_type STREQUAL "EXECUTABLE")
        target_link_options(${_t} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-fno-lto>)
      endif()
    endforeach()
  endif()
  foreach(_t IN LISTS _targets)
    set_property(TARGET ${_t} PROPERTY INTERPROCEDURAL_OPTIMIZATION_RELEASE TRUE)
    set_property(TARGET ${_t} PROPERTY INTERPROCEDURAL_OPTIMIZATION_RELWITHDEBINFO TRUE)
    # GCC 12's whole-program pass sees std::string copies inlined into
    # std::function calls as overflowing a 16-byte buffer (the short-string
    # storage) and warns; the compile-time checks of the same code stay on.
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "EXECUTABLE" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_link_options(${_t} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-Wno-stringop-overflow>)
    endif()
  endforeach()
endfunction()

# GCC's objects for a link-time pass hold only its intermediate form unless
# asked for both: the programs linked without the pass need the machine code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(CMAKE_CXX_COMPILE_OPTIONS_IPO -flto=auto -ffat-lto-objects)
endif()
