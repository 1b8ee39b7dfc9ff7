# Every library the project links, gathered in one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)

pkg_check_modules(GR_SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer)
pkg_check_modules(GR_GLES REQUIRED IMPORTED_TARGET glesv2 egl)
pkg_check_modules(GR_PUGIXML REQUIRED IMPORTED_TARGET pugixml)
# Glyphs of the labels' atlas, shaped and drawn as SDL2_ttf does (it uses both).
pkg_check_modules(GR_FONTS REQUIRED IMPORTED_TARGET freetype2 harfbuzz)

find_path(GR_RAPIDJSON_INCLUDE rapidjson/document.h REQUIRED)

add_library(gr_deps INTERFACE)
target_include_directories(gr_deps SYSTEM INTERFACE ${GR_RAPIDJSON_INCLUDE})
target_compile_definitions(gr_deps INTERFACE RAPIDJSON_HAS_STDSTRING=1)
target_link_libraries(gr_deps INTERFACE
  PkgConfig::GR_SDL2 PkgConfig::GR_GLES PkgConfig::GR_PUGIXML PkgConfig::GR_FONTS
  CURL::libcurl SQLite::SQLite3 OpenSSL::Crypto OpenSSL::SSL Threads::Threads)
