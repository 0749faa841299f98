# The web page: the system and the platform built to WebAssembly with the
# web host, and the page's own files, laid out in ${CMAKE_BINARY_DIR}/site.
# The data files of drive C: and the built-in 8 x 8 set come from a native
# build (TAV_NATIVE_BUILD), whose tools make them.

set(TAV_NATIVE_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH
    "native build tree whose drive_c/ and generated/ the page packs")
set(native_drive_c ${TAV_NATIVE_BUILD}/drive_c)
set(native_charset ${TAV_NATIVE_BUILD}/generated/builtin_charset.cpp)
set(first_font ${TAV_NATIVE_BUILD}/generated/FONT.14.first)
foreach(input ${native_drive_c}/font/FONT.14 ${first_font} ${native_drive_c}/dic/JISYO.IDX
        ${native_drive_c}/dic/JISYO.DIC ${native_charset} ${TAV_NATIVE_BUILD}/icons/tav.svg)
  if(NOT EXISTS ${input})
    message(FATAL_ERROR "${input} is missing: build the native tree first (make build)")
  endif()
endforeach()

# Emscripten's optimiser runs on node and finds its modules through
# NODE_PATH; the launcher must be set before the targets.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Drive C: is /c in the page's file system (drive_c.js fills it).
tav_add_platform(NAME tav_platform DRIVE_C /c CHARSET ${native_charset} INCLUDE ${CMAKE_SOURCE_DIR}/src)

# The system's layers (their one-way includes are checked by the native
# build), in the RAM-font build.
set(SYSTEM_SOURCES "")
foreach(layer ${TAV_LAYERS})
  if(layer STREQUAL "platform")
    continue()
  endif()
  file(GLOB layer_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp)
  list(APPEND SYSTEM_SOURCES ${layer_sources})
endforeach()
add_library(tav_system_ram STATIC ${SYSTEM_SOURCES})
target_include_directories(tav_system_ram PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tav_system_ram PUBLIC tav_platform)
target_compile_definitions(tav_system_ram PRIVATE TAV_RAM_FONT=1)

set(web_dir ${CMAKE_SOURCE_DIR}/src/hosts/web)

# The served page's package holds the dictionary text's size, written again
# whenever the native build makes a dictionary of another size.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${native_drive_c}/dic/JISYO.DIC)
file(SIZE ${native_drive_c}/dic/JISYO.DIC dictionary_bytes)
set(dictionary_size ${CMAKE_BINARY_DIR}/pack/JISYO.DIC.size)
file(CONFIGURE OUTPUT ${dictionary_size} CONTENT "${dictionary_bytes}\n")

# The font goes into the package as two planes (tools/font-planes.mjs),
# which gzip packs smaller; the page puts it back together.
if(NOT NODE_JS_EXECUTABLE)
  find_program(NODE_JS_EXECUTABLE NAMES nodejs node REQUIRED)
endif()
set(font_planes ${CMAKE_BINARY_DIR}/pack/FONT.14.planes)
add_custom_command(
  OUTPUT ${font_planes}
  COMMAND ${NODE_JS_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/font-planes.mjs
          ${native_drive_c}/font/FONT.14 ${font_planes}
  DEPENDS ${native_drive_c}/font/FONT.14 ${CMAKE_SOURCE_DIR}/tools/font-planes.mjs
  VERBATIM)
add_custom_target(tav_font_planes DEPENDS ${font_planes})
set(site_dir ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${site_dir})

set(web_link_options
  -sASYNCIFY
  -sMODULARIZE=1 -sEXPORT_NAME=createTav
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
  -sEXPORTED_RUNTIME_METHODS=FS,callMain
  -lidbfs.js
  -sENVIRONMENT=web
  -sINITIAL_MEMORY=33554432
  -sASYNCIFY_STACK_SIZE=65536
  # A read or write of a file whose bytes the page has not received yet
  # sleeps until they are there (web_host.cpp).
  "-sASYNCIFY_IMPORTS=['wasi_snapshot_preview1.fd_read','wasi_snapshot_preview1.fd_write']"
  "SHELL:--closure 0")

# The web host and what it shares with the other hosts (the JIS table made
# by the native build's tools).
tav_add_host_folder(shared ${TAV_NATIVE_BUILD}/generated/jis_unicode.cpp)
target_link_libraries(tav_hosts_shared PUBLIC tav_platform)
tav_add_host_folder(web)
target_link_libraries(tav_hosts_web PUBLIC tav_hosts_shared)
# Two builds of one page: tav.js with tav.wasm and the data package beside
# it, for serving; and one self-contained script (the wasm and the data
# inside) for the page opened from disk.
foreach(variant served single)
  if(variant STREQUAL "served")
    set(target tav)
  else()
    set(target tav_single)
  endif()
  add_executable(${target} ${CMAKE_SOURCE_DIR}/src/hosts/web_main.cpp)
  target_link_libraries(${target} PRIVATE tav_hosts_web tav_hosts_shared tav_system_ram)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  if(variant STREQUAL "served")
    set(files_option --preload-file)
    target_link_options(${target} PRIVATE ${web_link_options})
    # tav.js goes into the site's index.html (tools/site-page.mjs), the
    # wasm and the package beside it.
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/served)
  else()
    set(files_option --embed-file)
    target_link_options(${target} PRIVATE ${web_link_options} -sSINGLE_FILE=1)
  endif()
  # The packed files: drive C:'s font (as two planes), the dictionary as shipped (the page
  # copies it into the kept storage) and the sample guide. The served page
  # leaves out of the package what the first screen does not wait for:
  # the dictionary's text and the font's kanji but those of the guide and
  # of the editor's own texts (FONT.14.first, made by the native build's
  # make_first_font) are files of the site, fetched after the first
  # screen, and the package holds the dictionary text's size.
  if(variant STREQUAL "served")
    set(dictionary_text "SHELL:${files_option} ${dictionary_size}@/pack/JISYO.DIC.size")
    set(font_part "SHELL:${files_option} ${first_font}@/pack/FONT.14.first")
  else()
    set(dictionary_text "SHELL:${files_option} ${native_drive_c}/dic/JISYO.DIC@/pack/JISYO.DIC")
    set(font_part "SHELL:${files_option} ${font_planes}@/pack/FONT.14.planes")
  endif()
  add_dependencies(${target} tav_font_planes)
  target_link_options(${target} PRIVATE
    "${font_part}"
    "SHELL:${files_option} ${native_drive_c}/dic/JISYO.IDX@/pack/JISYO.IDX"
    "${dictionary_text}"
    "SHELL:${files_option} ${CMAKE_SOURCE_DIR}/samples/GUIDE.TXT@/pack/GUIDE.TXT")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${font_planes} ${first_font} ${native_drive_c}/dic/JISYO.IDX
    ${native_drive_c}/dic/JISYO.DIC ${dictionary_size} ${CMAKE_SOURCE_DIR}/samples/GUIDE.TXT)
endforeach()

# The dictionary text and the whole font beside the served page, and the icons for the
# manifest and the page's own icon (drawn by the native build's tools from
# the editor's font).
set(icon_names tav-16.png tav-32.png tav-48.png tav-64.png tav-128.png tav-256.png tav.svg)
set(icon_inputs "")
set(icon_outputs "")
foreach(name ${icon_names})
  list(APPEND icon_inputs ${TAV_NATIVE_BUILD}/icons/${name})
  list(APPEND icon_outputs ${site_dir}/icons/${name})
endforeach()
add_custom_command(
  OUTPUT ${site_dir}/JISYO.DIC ${site_dir}/FONT.14.planes ${icon_outputs}
  COMMAND ${CMAKE_COMMAND} -E copy ${native_drive_c}/dic/JISYO.DIC ${site_dir}/JISYO.DIC
  COMMAND ${CMAKE_COMMAND} -E copy ${font_planes} ${site_dir}/FONT.14.planes
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site_dir}/icons
  COMMAND ${CMAKE_COMMAND} -E copy ${icon_inputs} ${site_dir}/icons
  DEPENDS ${native_drive_c}/dic/JISYO.DIC ${font_planes} ${icon_inputs}
  VERBATIM)

# The page: index.html loads tav.js and the page's scripts and styles;
# every file of the web host's folder but its C++ is the site's. The served
# site's index.html has the styles, tav.js and the page's scripts inside it
# (tools/site-page.mjs), with tav.wasm and tav.data beside it;
# tav-offline.html is the page with everything inside it. The service
# worker is written last, over its template, with the list of every file
# of the served site but itself and tav-offline.html.
file(GLOB page_files CONFIGURE_DEPENDS ${web_dir}/*)
list(FILTER page_files EXCLUDE REGEX "\\.(cpp|h)$")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${web_dir}/index.html)
file(STRINGS ${web_dir}/index.html page_scripts REGEX "<script src=\"[^\"/:]+\"></script>")
list(TRANSFORM page_scripts REPLACE ".*src=\"([^\"]+)\".*" "\\1")
file(STRINGS ${web_dir}/index.html page_styles REGEX "<link rel=\"stylesheet\" href=\"[^\"/:]+\">")
list(TRANSFORM page_styles REPLACE ".*href=\"([^\"]+)\".*" "\\1")
# What an older build wrote of them (and page.js, the scripts it joined)
# would be a file of the site that the service worker does not list.
set(stale_files ${page_scripts} ${page_styles} page.js)
list(TRANSFORM stale_files PREPEND ${site_dir}/)
set(served_dir ${CMAKE_BINARY_DIR}/served)
set(copied_files "")
set(page_outputs ${site_dir}/index.html ${site_dir}/tav.wasm ${site_dir}/tav.data)
set(site_files tav.wasm tav.data JISYO.DIC FONT.14.planes index.html)
foreach(file ${page_files})
  get_filename_component(name ${file} NAME)
  if(name STREQUAL "index.html" OR name IN_LIST page_scripts OR name IN_LIST page_styles)
    continue()
  endif()
  list(APPEND copied_files ${file})
  list(APPEND page_outputs ${site_dir}/${name})
  if(NOT name STREQUAL "service_worker.js")
    list(APPEND site_files ${name})
  endif()
endforeach()
foreach(name ${icon_names})
  list(APPEND site_files icons/${name})
endforeach()
add_custom_command(
  OUTPUT ${page_outputs} ${site_dir}/tav-offline.html
  COMMAND ${CMAKE_COMMAND} -E rm -f ${stale_files}
  COMMAND ${CMAKE_COMMAND} -E copy ${copied_files} ${served_dir}/tav.wasm ${served_dir}/tav.data
          ${site_dir}
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${NODE_JS_EXECUTABLE}
          ${CMAKE_SOURCE_DIR}/tools/site-page.mjs ${web_dir}/index.html ${web_dir}
          $<TARGET_FILE:tav> ${site_dir}/index.html
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${web_dir}/index.html -DPAGE_DIR=${web_dir}
          -DTAV_JS=$<TARGET_FILE:tav_single>
          -DOUTPUT=${site_dir}/tav-offline.html -P ${CMAKE_SOURCE_DIR}/cmake/InlinePage.cmake
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${web_dir}/service_worker.js -DSITE=${site_dir}
          "-DFILES=${site_files}" -DOUTPUT=${site_dir}/service_worker.js
          -P ${CMAKE_SOURCE_DIR}/cmake/SiteWorker.cmake
  DEPENDS ${page_files} tav tav_single ${site_dir}/JISYO.DIC ${site_dir}/FONT.14.planes ${icon_outputs}
          ${CMAKE_SOURCE_DIR}/cmake/InlinePage.cmake ${CMAKE_SOURCE_DIR}/tools/site-page.mjs
          ${CMAKE_SOURCE_DIR}/cmake/SiteWorker.cmake
  COMMENT "Laying out the page"
  VERBATIM)
add_custom_target(tav_site ALL
  DEPENDS ${page_outputs} ${site_dir}/tav-offline.html ${site_dir}/JISYO.DIC ${site_dir}/FONT.14.planes
          ${icon_outputs} tav)
