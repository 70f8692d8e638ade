# The browser build: the game's sources compiled by Emscripten into pebblewick.js,
# pebblewick.wasm and pebblewick.data (the fonts), beside the page of web/index.html.
# Included from CMakeLists.txt when PEBBLEWICK_WEB is on; configure it with emcmake
# (scripts/web.sh does).
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "PEBBLEWICK_WEB needs the Emscripten toolchain: configure with emcmake cmake")
endif()

# The libraries, built from Debian's source packages by scripts/web-deps.sh.
set(PEBBLEWICK_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps" CACHE PATH "Web libraries (scripts/web-deps.sh)")
if(NOT EXISTS "${PEBBLEWICK_WEB_DEPS}/prefixes.cmake")
  message(FATAL_ERROR "No web libraries in ${PEBBLEWICK_WEB_DEPS}: run scripts/web-deps.sh")
endif()
include("${PEBBLEWICK_WEB_DEPS}/prefixes.cmake")
set(PW_WEB_INCLUDES "")
set(PW_WEB_LIBS "")
foreach(prefix IN LISTS PEBBLEWICK_WEB_PREFIXES)
  list(APPEND PW_WEB_INCLUDES "${prefix}/include")
  if(EXISTS "${prefix}/include/SDL2")
    list(APPEND PW_WEB_INCLUDES "${prefix}/include/SDL2")
  endif()
endforeach()
# Link order: users before what they use.
foreach(lib SDL2_ttf freetype SDL2_mixer SDL2 box2d png16 crypto z)
  set(found "")
  foreach(prefix IN LISTS PEBBLEWICK_WEB_PREFIXES)
    if(EXISTS "${prefix}/lib/lib${lib}.a")
      set(found "${prefix}/lib/lib${lib}.a")
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "web library lib${lib}.a is missing from ${PEBBLEWICK_WEB_DEPS}: run scripts/web-deps.sh")
  endif()
  list(APPEND PW_WEB_LIBS "${found}")
endforeach()

# Header-only libraries from the Debian packages on this machine (nlohmann-json3-dev,
# libglm-dev), seen through links so that the rest of /usr/include stays out of the build.
set(PW_WEB_HEADER_ONLY "${CMAKE_BINARY_DIR}/header-only")
file(MAKE_DIRECTORY "${PW_WEB_HEADER_ONLY}")
foreach(dir nlohmann glm)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: install nlohmann-json3-dev and libglm-dev")
  endif()
  if(NOT EXISTS "${PW_WEB_HEADER_ONLY}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${PW_WEB_HEADER_ONLY}/${dir}" SYMBOLIC)
  endif()
endforeach()

# The game's sources as on the desktop, less the few files the browser replaces (their
# stand-ins live in src/platform/web and implement the same headers). The backend client is
# built as on the desktop, over a transport that sends its requests with the browser's fetch().
set(PW_WEB_PLATFORM_DIRS engine storage services physics render audio ui net)
set(PW_WEB_REPLACED src/platform/services/Clipboard.cpp src/platform/net/HttpTransport.cpp)
set(PW_WEB_SOURCES "")
foreach(dir IN LISTS PW_WEB_PLATFORM_DIRS)
  file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS src/platform/${dir}/*.cpp)
  list(APPEND PW_WEB_SOURCES ${dir_sources})
endforeach()
foreach(file IN LISTS PW_WEB_REPLACED)
  list(REMOVE_ITEM PW_WEB_SOURCES "${CMAKE_SOURCE_DIR}/${file}")
endforeach()
file(GLOB_RECURSE web_platform CONFIGURE_DEPENDS src/platform/web/*.cpp)
list(APPEND PW_WEB_SOURCES ${web_platform})
foreach(sub core shell balance playfield widgets progression persistence online interface notices)
  file(GLOB_RECURSE sub_sources CONFIGURE_DEPENDS src/${sub}/*.cpp)
  list(APPEND PW_WEB_SOURCES ${sub_sources})
endforeach()
file(GLOB app_sources CONFIGURE_DEPENDS src/app/*.cpp)
list(REMOVE_ITEM app_sources ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
list(APPEND PW_WEB_SOURCES ${app_sources} web/main/WebMain.cpp)

# C++ exceptions stay on: the JSON reader reports damaged files by throwing.
set(PW_WEB_FLAGS -fexceptions)
add_executable(pebblewick ${PW_WEB_SOURCES})
# Plain -I for the libraries: it puts SDL2's headers ahead of the SDL 1 stand-ins that
# emscripten's own sysroot offers under the same names.
target_include_directories(pebblewick PRIVATE src ${CMAKE_BINARY_DIR}/generated web/include ${PW_WEB_INCLUDES})
target_include_directories(pebblewick SYSTEM PRIVATE "${PW_WEB_HEADER_ONLY}")
target_compile_definitions(pebblewick PRIVATE PEBBLEWICK_WEB=1)
# Stand-ins for two C++20 library parts this emscripten's libc++ lacks (atomic shared_ptr,
# floating-point charconv); <coroutine> comes from web/include.
# Clang's -Wall adds -Woverloaded-virtual, which the desktop's GCC build does not check; the
# coroutine stand-in is deprecated by design of that clang.
target_compile_options(pebblewick PRIVATE ${PW_WARNINGS} ${PW_WEB_FLAGS} -Wno-overloaded-virtual
  -Wno-deprecated-experimental-coroutine
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include pw_web_atomic_shared_ptr.h>"
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include pw_web_charconv.h>")
target_link_libraries(pebblewick PRIVATE ${PW_WEB_LIBS})

set(PW_WEB_FONT_DIR "/usr/share/fonts/truetype/dejavu")
target_link_options(pebblewick PRIVATE
  ${PW_WEB_FLAGS}
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1
  # No eval or new Function: the page's Content-Security-Policy allows neither.
  -sDYNAMIC_EXECUTION=0
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,callMain,ccall
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_pw_web_storage_synced,_pw_web_frame_stats,_pw_web_http_done,_pw_web_storage_settled,_pw_web_hand_over,_pw_web_page_hide,_pw_web_clipboard_text,_pw_web_locate,_pw_web_storage_kept,_pw_web_status_line
  "--js-library=${CMAKE_SOURCE_DIR}/web/pebblewick-library.js"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=pw_web_keep_sdl_helpers
  -lidbfs.js
  -lhtml5
  "--preload-file=${PW_WEB_FONT_DIR}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "--preload-file=${PW_WEB_FONT_DIR}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
set_target_properties(pebblewick PROPERTIES SUFFIX ".js")

# The deployable folder (the page, its files, the manifest, icons and service worker beside
# the module) is put together by web/make-dist.py, which scripts/web.sh runs after the build.
