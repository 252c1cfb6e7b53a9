# The web build's outputs: the page (index.html, index.js, index.wasm, index.data with the
# font files) in ${CMAKE_BINARY_DIR}/page, and the level table's command for node.
set(VORLIX_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where the bundled fonts are")
set(VORLIX_WEB_DIR ${CMAKE_SOURCE_DIR}/src/app/web)

# The bundled faces cut to what the game can draw (scripts/web-font-subset.py): the game's
# texts and the characters of the name rule.
set(VORLIX_PAGE_FONTS ${CMAKE_BINARY_DIR}/page-fonts)
set(VORLIX_FONT_FACES DejaVuSans.ttf DejaVuSans-Bold.ttf)
set(VORLIX_FONT_ARGS)
set(VORLIX_FONT_OUTPUTS)
foreach(face ${VORLIX_FONT_FACES})
  list(APPEND VORLIX_FONT_ARGS ${VORLIX_FONT_DIR}/${face} ${VORLIX_PAGE_FONTS}/${face})
  list(APPEND VORLIX_FONT_OUTPUTS ${VORLIX_PAGE_FONTS}/${face})
endforeach()
file(GLOB_RECURSE VORLIX_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp
     ${CMAKE_SOURCE_DIR}/src/*.h)
add_custom_command(
  OUTPUT ${VORLIX_FONT_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORLIX_PAGE_FONTS}
  # Debian's python, whose fonttools install-deps.sh installs (not a python of the user's).
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/scripts/web-font-subset.py ${CMAKE_SOURCE_DIR}
          ${VORLIX_FONT_ARGS}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/web-font-subset.py ${CMAKE_SOURCE_DIR}/server/name_rule.json
          ${VORLIX_TEXT_SOURCES}
  VERBATIM)
add_custom_target(vorlix_page_fonts DEPENDS ${VORLIX_FONT_OUTPUTS})

add_executable(vorlix_page ${VORLIX_WEB_DIR}/web_main.cpp ${VORLIX_WEB_DIR}/page.cpp
                           ${VORLIX_WEB_DIR}/page_hooks.cpp ${VORLIX_WEB_DIR}/persistent_folder.cpp
                           ${VORLIX_WEB_DIR}/save_mirror.cpp)
# The phone's screen: the bands beyond the canvas, the wake lock, the sideways pause.
target_sources(vorlix_page PRIVATE ${VORLIX_WEB_DIR}/page_screen.cpp
                                   ${VORLIX_WEB_DIR}/phone_hooks.cpp)
target_link_libraries(vorlix_page PRIVATE vorlix_app)
set_target_properties(vorlix_page PROPERTIES OUTPUT_NAME index SUFFIX .html
                                             RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
set(VORLIX_PAGE_EXPORTS
    _main _vorlix_scene _vorlix_prefs _vorlix_active _vorlix_press _vorlix_texts _vorlix_text
    _vorlix_page_hidden _vorlix_move_away
    _vorlix_back _vorlix_paused
    _vorlix_frame_stats _free
    _vorlix_page_sideways _vorlix_screen_kept_on _vorlix_buttons
    # The socket calls of its system library need these two and do not ask for them.
    _htons _ntohs)
list(JOIN VORLIX_PAGE_EXPORTS "," VORLIX_PAGE_EXPORTS)
target_link_options(vorlix_page PRIVATE
  "SHELL:--shell-file ${VORLIX_WEB_DIR}/shell.html"
  # The minifier of Debian's emscripten fails on the page at -O2.
  -sMINIFY_HTML=0
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=${VORLIX_PAGE_EXPORTS}
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString
  -lidbfs.js
  # SDL's sound calls these two of the runtime without asking for them.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${VORLIX_WEB_DIR}/runtime_functions.json
  # At the paths the web driver names as the default fonts (engine/os/web_os.cpp).
  "SHELL:--preload-file ${VORLIX_PAGE_FONTS}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${VORLIX_PAGE_FONTS}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
add_dependencies(vorlix_page vorlix_page_fonts)
set_property(TARGET vorlix_page APPEND PROPERTY LINK_DEPENDS ${VORLIX_WEB_DIR}/shell.html
                                                            ${VORLIX_FONT_OUTPUTS})
# The page's keeping of its progress: storing into IndexedDB, one tab at a time, the reload
# onto a new build.
set(VORLIX_PAGE_SCRIPTS ${VORLIX_WEB_DIR}/folder_store.js ${VORLIX_WEB_DIR}/one_tab.js
                        ${VORLIX_WEB_DIR}/update_reload.js)
foreach(script ${VORLIX_PAGE_SCRIPTS})
  target_link_options(vorlix_page PRIVATE "SHELL:--pre-js ${script}")
  set_property(TARGET vorlix_page APPEND PROPERTY LINK_DEPENDS ${script})
endforeach()

# `vorlix levels` as a node program: the same table, computed by the WebAssembly build.
add_executable(vorlix_levels_node ${VORLIX_WEB_DIR}/levels_main.cpp)
target_link_libraries(vorlix_levels_node PRIVATE vorlix_app)
set_target_properties(vorlix_levels_node PROPERTIES SUFFIX .js)
# Compiled at once, not fetched: node has fetch, which does not take a file path.
target_link_options(vorlix_levels_node PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
                                               -sWASM_ASYNC_COMPILATION=0
                                               -sEXIT_RUNTIME=1)

# The bare SDL2 program as a page (bench/bare/bare_web.cpp), built with the same emscripten and
# SDL2: the floor `make bench-web` measures the page against, in ${CMAKE_BINARY_DIR}/bare.
add_executable(bare_web ${CMAKE_SOURCE_DIR}/bench/bare/bare_web.cpp)
target_include_directories(bare_web PRIVATE ${CMAKE_SOURCE_DIR}/bench)
target_link_libraries(bare_web PRIVATE SDL2::SDL2)
set_target_properties(bare_web PROPERTIES OUTPUT_NAME index SUFFIX .html
                                          RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bare)
target_link_options(bare_web PRIVATE "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/bench/bare/bare_shell.html"
                                     -sMINIFY_HTML=0)
set_property(TARGET bare_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/bench/bare/bare_shell.html)
