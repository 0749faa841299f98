# Installing TAV like any other program, and the Debian package made from the
# same rules with CPack (`cpack -G DEB` in the build directory, or the
# `package` target).
#
# The layout under the prefix is fixed, because the installed program finds
# its data from its own place: <prefix>/bin/tav looks for
# <prefix>/share/tav/drive_c and copies the data files from there into the
# user's $XDG_DATA_HOME/tav on first start (src/hosts/shared/user_data.cpp).

include(GNUInstallDirs)

set(TAV_INSTALL_DATA_DIR share/tav/drive_c)  # must match installed_data_of()

install(TARGETS tav tav-disk tav-edit RUNTIME DESTINATION bin)
# The window host, loaded by the programs from <prefix>/lib/tav/modules/ only
# when a window is wanted (src/hosts/window_module.cpp): a private module, not
# a library others link. One directory below lib/tav, since CPack gives the
# package ldconfig calls for a shared object in a directory right under
# /usr/lib, which a private module does not need (and lintian warns of).
install(TARGETS tav_window_module LIBRARY DESTINATION lib/tav/modules
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

install(FILES ${TAV_DRIVE_C_DIR}/font/FONT.14
        DESTINATION ${TAV_INSTALL_DATA_DIR}/font
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${TAV_DRIVE_C_DIR}/dic/JISYO.IDX ${TAV_DRIVE_C_DIR}/dic/JISYO.DIC
        DESTINATION ${TAV_INSTALL_DATA_DIR}/dic
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The one who publishes the package names its maintainer; the default is
# well formed but reaches no one.
set(TAV_MAINTAINER "TAV developers <tav@example.org>"
    CACHE STRING "Maintainer of the Debian package and of its changelog: Name <address>")
if(NOT TAV_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "TAV_MAINTAINER must read \"Name <user@host.domain>\", not \"${TAV_MAINTAINER}\"")
endif()

# The manual pages and the changelog, compressed as Debian keeps them when
# gzip is there. tav-disk's page points at tav(1), which describes both
# builds.
find_program(TAV_GZIP gzip)
set(TAV_CHANGELOG_SOURCE ${CMAKE_BINARY_DIR}/doc/changelog)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${TAV_CHANGELOG_SOURCE} @ONLY)
file(STRINGS ${TAV_CHANGELOG_SOURCE} TAV_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT TAV_CHANGELOG_TOP MATCHES "^tav \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog.in has no entry for version ${PROJECT_VERSION} at its top")
endif()
set(TAV_COMPRESSED_DOCS)
foreach(page docs/tav.1 docs/tav-disk.1 docs/tav-edit.1 ${TAV_CHANGELOG_SOURCE})
  get_filename_component(source ${page} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
  get_filename_component(name ${page} NAME)
  if(TAV_GZIP)
    set(output ${CMAKE_BINARY_DIR}/doc/${name}.gz)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
      COMMAND ${TAV_GZIP} -9 -n -c ${source} > ${output}
      DEPENDS ${source}
      COMMENT "Compressing ${name}")
    list(APPEND TAV_COMPRESSED_DOCS ${output})
  else()
    set(output ${source})
  endif()
  if(name STREQUAL "changelog")
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  else()
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
if(TAV_COMPRESSED_DOCS)
  add_custom_target(tav_docs ALL DEPENDS ${TAV_COMPRESSED_DOCS})
endif()

# ---- on the desktop ----------------------------------------------------------------
# The applications menu's entry (tav-edit on a file, in its window), the
# AppStream metadata software centres read, and the icon the build draws
# from FONT.14 in every size of the hicolor theme. All three are named by
# the component id, which the one who publishes the package chooses, as
# for the maintainer; the default is well formed but belongs to no one.
set(TAV_APP_ID "org.example.tav" CACHE STRING
    "AppStream component id of TAV, a reverse domain name: the name of its desktop entry and icon")
if(NOT TAV_APP_ID MATCHES "^[a-z][a-z0-9_]*(\\.[a-zA-Z][a-zA-Z0-9_]*)+$")
  message(FATAL_ERROR "TAV_APP_ID must be a reverse domain name such as org.example.tav, not \"${TAV_APP_ID}\"")
endif()
# The release the metadata names is the changelog's latest: its version,
# and the date of its trailer line (" -- Name <address>  Sun, 20 Dec 2026 ...").
file(STRINGS ${TAV_CHANGELOG_SOURCE} TAV_CHANGELOG_TRAILER REGEX "^ -- " LIMIT_COUNT 1)
if(NOT TAV_CHANGELOG_TRAILER MATCHES ", ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "cmake/debian/changelog.in: no date in \"${TAV_CHANGELOG_TRAILER}\"")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
if(month LESS 0)
  message(FATAL_ERROR "cmake/debian/changelog.in: no month in \"${TAV_CHANGELOG_TRAILER}\"")
endif()
math(EXPR month "${month} + 1")
string(LENGTH "${day}" length)
if(length EQUAL 1)
  set(day 0${day})
endif()
if(month LESS 10)
  set(month 0${month})
endif()
set(TAV_RELEASE_DATE ${year}-${month}-${day})
set(TAV_DESKTOP_DIR ${CMAKE_BINARY_DIR}/desktop)
configure_file(${CMAKE_SOURCE_DIR}/cmake/desktop/app.desktop.in
               ${TAV_DESKTOP_DIR}/${TAV_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/desktop/app.metainfo.xml.in
               ${TAV_DESKTOP_DIR}/${TAV_APP_ID}.metainfo.xml @ONLY)
install(FILES ${TAV_DESKTOP_DIR}/${TAV_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TAV_DESKTOP_DIR}/${TAV_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${TAV_ICON_SIZES})
  install(FILES ${TAV_ICON_DIR}/tav-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TAV_APP_ID}.png)
endforeach()
install(FILES ${TAV_ICON_DIR}/tav.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TAV_APP_ID}.svg)

# The sample document (a short guide to the keys, in Japanese and English)
# and how the window and the terminal show the editor.
install(FILES ${CMAKE_SOURCE_DIR}/samples/GUIDE.TXT DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/HOSTS.md DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)
# Who holds the rights to what, in Debian's machine-readable form: the code,
# and each font and dictionary the data files are made from.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---- the Debian package ---------------------------------------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tav)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TAV_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Japanese text editor for the CGA PC, on an emulated PC")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "TAV is a full-screen editor for Shift-JIS text, written for the IBM PC with a
CGA display under MS-DOS: 640 x 200 pixels in two colours, its own 16 x 14 font
for kanji and kana, romaji input that turns into kana as you type and, with
Space, into kanji from a dictionary that learns your choices. It runs on a
small emulated PC and shows its screen in a window (SDL2) or in a terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES TRUE)
# The package's own files go to a directory of the build, not among its other
# outputs.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)

find_program(TAV_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TAV_DPKG_SHLIBDEPS)
  # The runtime packages of the libraries the programs and the window module
  # link, as Debian's own tools find them (SDL2 for the module; ncursesw,
  # libc), and libpng, which the programs open only to write a PNG screen
  # file (src/hosts/script/screen_file.cpp). libstdc++ is linked in.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpng16-16")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libgcc-s1, libsdl2-2.0-0, libncursesw6, libtinfo6, libpng16-16")
endif()

# The maintainer scripts: tav-edit registered as an alternative for
# /usr/bin/editor on configure, and removed on removal (Debian policy 11.4).
set(TAV_EDITOR_PRIORITY 25)  # below nano's 40
set(TAV_MAN1_DIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1)
if(TAV_GZIP)
  set(TAV_MAN_SUFFIX .gz)
else()
  set(TAV_MAN_SUFFIX "")
endif()
foreach(script postinst prerm)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/${script}.in
                 ${CMAKE_BINARY_DIR}/debian/${script} @ONLY)
  list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/${script})
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
