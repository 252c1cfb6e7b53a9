# The libraries of the web build, from the prefix scripts/build-web-deps.sh fills
# (VORLIX_WEB_DEPS): SDL2, SDL2_ttf, freetype, SDL2_image and Box2D as static WebAssembly
# libraries, and Debian's header-only libraries copied beside them.
if(NOT VORLIX_WEB_DEPS)
  set(VORLIX_WEB_DEPS $ENV{VORLIX_WEB_DEPS})
endif()
if(NOT EXISTS "${VORLIX_WEB_DEPS}/.complete")
  message(FATAL_ERROR "The web libraries are not built: run scripts/build-web-deps.sh "
                      "(make web does), and pass its prefix as VORLIX_WEB_DEPS")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${VORLIX_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${VORLIX_WEB_DEPS}")

find_package(SDL2 REQUIRED CONFIG)
find_package(freetype REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
# SDL2_image reads and writes JPEG and PNG through its own stb code here, but its installed
# configuration still asks for the two libraries: empty targets answer it.
foreach(t JPEG::JPEG PNG::PNG)
  add_library(${t} INTERFACE IMPORTED GLOBAL)
endforeach()
find_package(SDL2_image REQUIRED CONFIG)
find_package(box2d REQUIRED CONFIG)

# The static packages' targets, under the names the desktop's packages give.
foreach(lib SDL2 SDL2_ttf SDL2_image)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED GLOBAL)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()

# Debian's header-only libraries, through targets of the names the desktop's packages give.
function(vorlix_web_headers target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE "${VORLIX_WEB_DEPS}/include")
  target_compile_definitions(${target} INTERFACE ${ARGN})
endfunction()
vorlix_web_headers(glm::glm)
vorlix_web_headers(fmt::fmt FMT_HEADER_ONLY=1)
vorlix_web_headers(nlohmann_json::nlohmann_json)
vorlix_web_headers(CLI11::CLI11)
# The store's writer and the sound's synthesis run on the page's one thread.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
set(VORLIX_FONT_FINDER)
