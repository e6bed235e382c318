# The web page: the game (index.html) and the editor (editor.html) built with emscripten
# (`emcmake cmake`, run by `make web`). The sources are the native ones but for the window module
# and the SDL back end (the page's back end is platform/backends/web, chosen at compile time), the
# PNG writer (pictures are hashed in the page), the ENet link and the router's port mapping (no
# online play in a browser).
# GRUBO_BANKS_DIR holds the banks a native build made; GRUBO_WEB_OUTPUT gets the page's files.
set(GRUBO_BANKS_DIR "" CACHE PATH "the directory holding grubo.chr and GRUBO.SND")
set(GRUBO_WEB_OUTPUT ${CMAKE_BINARY_DIR}/web CACHE PATH "where the page's files go")
if(NOT EXISTS ${GRUBO_BANKS_DIR}/grubo.chr OR NOT EXISTS ${GRUBO_BANKS_DIR}/GRUBO.SND)
  message(FATAL_ERROR "GRUBO_BANKS_DIR (${GRUBO_BANKS_DIR}) holds no banks: build them natively first (make)")
endif()
set(WEB_DIR ${CMAKE_SOURCE_DIR}/platform/backends/web)
# Where the page keeps the banks in its file system; the programs look there last, as an
# installed program does.
set(WEB_BANKS_PATH /grubo/banks)

include_directories(${CMAKE_SOURCE_DIR})
file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.cpp)
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX ".*/platform/backends/sdl/.*")
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX ".*/platform/backends/window_module\\.cpp$")
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX ".*/platform/host/png\\.cpp$")
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX ".*/platform/net/(link|port_mapping)\\.cpp$")
add_library(grubo_platform STATIC ${PLATFORM_SOURCES} ${WEB_DIR}/memory_copy.c)
set_property(SOURCE ${WEB_DIR}/memory_copy.c APPEND PROPERTY COMPILE_OPTIONS -msimd128)
# The link without a network has the fields of link.h that only the ENet link uses.
set_property(SOURCE ${WEB_DIR}/no_network.cpp APPEND PROPERTY COMPILE_OPTIONS -Wno-unused-private-field)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/platform/host/files_directory.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             GRUBO_INSTALL_DATADIR="${WEB_BANKS_PATH}")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/platform/host/usage.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             GRUBO_VERSION="${PROJECT_VERSION}")
add_custom_target(build_id COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
  -DOUTPUT=${CMAKE_BINARY_DIR}/generated/build_id.h -P ${CMAKE_SOURCE_DIR}/platform/net/build_id.cmake
  BYPRODUCTS ${CMAKE_BINARY_DIR}/generated/build_id.h)
add_dependencies(grubo_platform build_id)
target_include_directories(grubo_platform PRIVATE ${CMAKE_BINARY_DIR}/generated)

file(GLOB_RECURSE COMMON_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/common/*.cpp)
add_library(grubo_common STATIC ${COMMON_SOURCES})
target_link_libraries(grubo_common PUBLIC grubo_platform)
add_library(grubo_background STATIC ${CMAKE_SOURCE_DIR}/game/arena/background.cpp)
target_link_libraries(grubo_background PUBLIC grubo_common)
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp)
list(FILTER GAME_SOURCES EXCLUDE REGEX ".*/game/main\\.cpp$")
list(FILTER GAME_SOURCES EXCLUDE REGEX ".*/game/arena/background\\.cpp$")
add_library(grubo_game STATIC ${GAME_SOURCES})
target_link_libraries(grubo_game PUBLIC grubo_background)
file(GLOB_RECURSE EDITOR_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/editor/*.cpp)
list(FILTER EDITOR_SOURCES EXCLUDE REGEX ".*/editor/main\\.cpp$")
add_library(grubo_editor STATIC ${EDITOR_SOURCES})
target_link_libraries(grubo_editor PUBLIC grubo_background)

# The banks, packed once for both pages (grubo-data.js loads grubo.data into the file system).
add_custom_command(
  OUTPUT ${GRUBO_WEB_OUTPUT}/grubo.data ${GRUBO_WEB_OUTPUT}/grubo-data.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/banks ${GRUBO_WEB_OUTPUT}
  COMMAND ${CMAKE_COMMAND} -E copy ${GRUBO_BANKS_DIR}/grubo.chr ${GRUBO_BANKS_DIR}/GRUBO.SND ${CMAKE_BINARY_DIR}/banks/
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
          python3 ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${GRUBO_WEB_OUTPUT}/grubo.data
          --preload ${CMAKE_BINARY_DIR}/banks@${WEB_BANKS_PATH} --js-output=${GRUBO_WEB_OUTPUT}/grubo-data.js --no-node
  DEPENDS ${GRUBO_BANKS_DIR}/grubo.chr ${GRUBO_BANKS_DIR}/GRUBO.SND
  COMMENT "Packing the banks for the web page"
  VERBATIM)
add_custom_target(web_banks ALL DEPENDS ${GRUBO_WEB_OUTPUT}/grubo.data ${GRUBO_WEB_OUTPUT}/grubo-data.js)

# The blocking loops of the programs wait in the back end's tick, idle and poll; ASYNCIFY lets
# those waits return to the browser and come back.
set(WEB_LINK_OPTIONS -sENVIRONMENT=web -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432 -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','addRunDependency','removeRunDependency','UTF8ToString']"
    --js-library ${WEB_DIR}/library.js
    # The C library's network calls (the invitation's addresses) want these two from the program.
    "-sEXPORTED_FUNCTIONS=['_main','_htons','_ntohs']" ${GRUBO_WEB_LINK_OPTIONS})

function(grubo_web_program target main page title)
  add_executable(${target} ${main})
  target_link_libraries(${target} PRIVATE ${ARGN})
  target_link_options(${target} PRIVATE ${WEB_LINK_OPTIONS})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${WEB_DIR}/library.js)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${page} SUFFIX .js
                        RUNTIME_OUTPUT_DIRECTORY ${GRUBO_WEB_OUTPUT})
  set(PAGE_SCRIPT ${page}.js)
  set(PAGE_TITLE ${title})
  configure_file(${WEB_DIR}/page.html ${GRUBO_WEB_OUTPUT}/${page}.html @ONLY)
  add_dependencies(${target} web_banks)
endfunction()

grubo_web_program(grubo_web ${CMAKE_SOURCE_DIR}/game/main.cpp index grubo grubo_game)
grubo_web_program(grubolev_web ${CMAKE_SOURCE_DIR}/editor/main.cpp editor grubolev grubo_editor)
# The editor's page is named after its program, as the native one is.
set_target_properties(grubolev_web PROPERTIES OUTPUT_NAME editor)
foreach(script page.js audio_worklet.js)
  configure_file(${WEB_DIR}/${script} ${GRUBO_WEB_OUTPUT}/${script} COPYONLY)
endforeach()
