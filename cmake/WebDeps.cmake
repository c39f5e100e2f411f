# The browser build's libraries, as the same targets the desktop build finds: the C libraries come from
# the cache scripts/web-deps.sh builds (VORLIX_WEB_PREFIX), the header-only ones from Debian's packages.
# Debian's /usr/include itself is never on the path (its libc headers would shadow Emscripten's): each
# header-only library is linked into a folder of its own.
if(NOT VORLIX_WEB_PREFIX)
  message(FATAL_ERROR "VORLIX_WEB_PREFIX: the folder scripts/web-deps.sh prints")
endif()
set(P ${VORLIX_WEB_PREFIX})
set(VORLIX_WEB_HEADERS ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${VORLIX_WEB_HEADERS})
foreach(dir glm nlohmann spdlog fmt stb CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/web-deps.sh")
  endif()
  if(NOT EXISTS ${VORLIX_WEB_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${VORLIX_WEB_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()

function(vorlix_web_lib name)
  cmake_parse_arguments(A "" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${A_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${A_LIBS}" INTERFACE_COMPILE_DEFINITIONS "${A_DEFINES}"
    INTERFACE_LINK_OPTIONS "${A_OPTIONS}")
endfunction()

# Before the system's own headers: what Emscripten's libc++ lacks (see each file).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-include)
vorlix_web_lib(glm::glm INCLUDES ${VORLIX_WEB_HEADERS})
vorlix_web_lib(nlohmann_json::nlohmann_json INCLUDES ${VORLIX_WEB_HEADERS})
vorlix_web_lib(CLI11::CLI11 INCLUDES ${VORLIX_WEB_HEADERS})
# Header-only: without SPDLOG_COMPILED_LIB spdlog compiles its sources in, and fmt likewise.
vorlix_web_lib(spdlog::spdlog INCLUDES ${VORLIX_WEB_HEADERS} DEFINES FMT_HEADER_ONLY=1)
add_library(vorlix_web_stb STATIC ${CMAKE_SOURCE_DIR}/cmake/WebStb.c)
target_include_directories(vorlix_web_stb SYSTEM PRIVATE ${VORLIX_WEB_HEADERS})
vorlix_web_lib(PkgConfig::STB INCLUDES ${VORLIX_WEB_HEADERS} LIBS vorlix_web_stb)
vorlix_web_lib(SDL2::SDL2 INCLUDES ${P}/include/SDL2 LIBS ${P}/lib/libSDL2.a)
vorlix_web_lib(SQLite::SQLite3 INCLUDES ${P}/include LIBS ${P}/lib/libsqlite3.a)
vorlix_web_lib(Freetype::Freetype INCLUDES ${P}/include/freetype2 LIBS ${P}/lib/libfreetype.a)
vorlix_web_lib(PkgConfig::NETTLE INCLUDES ${P}/include LIBS ${P}/lib/libnettle.a)
vorlix_web_lib(PkgConfig::BULLET INCLUDES ${P}/include/bullet
  LIBS ${P}/lib/libBulletDynamics.a ${P}/lib/libBulletCollision.a ${P}/lib/libLinearMath.a)
set(BULLET_INCLUDE_DIRS ${P}/include/bullet)
# Emscripten's own: OpenAL on Web Audio; WebGL2 needs no loader; fetch replaces libcurl and the page's
# video element replaces libav.
vorlix_web_lib(OpenAL::OpenAL OPTIONS -lopenal)
vorlix_web_lib(PkgConfig::EPOXY)
vorlix_web_lib(CURL::libcurl)
vorlix_web_lib(PkgConfig::LIBAV)
