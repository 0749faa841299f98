# Installing TAV like any other program, and the Debian package made from the
# same rules with CPack (`cpack -G DEB` in the build directory, or the
# `package` target).
#
# The layout under the prefix is fixed, because the installed program finds
# its data from its own place: <prefix>/bin/tav looks for
# <prefix>/share/tav/drive_c and copies the data files from there into the
# user's $XDG_DATA_HOME/tav on first start (src/platform/user_data.cpp).

include(GNUInstallDirs)

set(TAV_INSTALL_DATA_DIR share/tav/drive_c)  # must match installed_data_of()

install(TARGETS tav tav-disk RUNTIME DESTINATION bin)

install(FILES ${TAV_DRIVE_C_DIR}/font/FONT.14
        DESTINATION ${TAV_INSTALL_DATA_DIR}/font
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${TAV_DRIVE_C_DIR}/dic/JISYO.IDX ${TAV_DRIVE_C_DIR}/dic/JISYO.DIC
        DESTINATION ${TAV_INSTALL_DATA_DIR}/dic
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The manual page, compressed as Debian keeps them when gzip is there.
find_program(TAV_GZIP gzip)
set(TAV_MANPAGE_SOURCE ${CMAKE_SOURCE_DIR}/docs/tav.1)
if(TAV_GZIP)
  set(TAV_MANPAGE ${CMAKE_BINARY_DIR}/man/tav.1.gz)
  add_custom_command(
    OUTPUT ${TAV_MANPAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${TAV_GZIP} -9 -n -c ${TAV_MANPAGE_SOURCE} > ${TAV_MANPAGE}
    DEPENDS ${TAV_MANPAGE_SOURCE}
    COMMENT "Compressing the manual page")
  add_custom_target(tav_manpage ALL DEPENDS ${TAV_MANPAGE})
else()
  set(TAV_MANPAGE ${TAV_MANPAGE_SOURCE})
endif()
install(FILES ${TAV_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The sample document (a short guide to the keys, in Japanese and English)
# and how the window and the terminal show the editor.
install(FILES ${CMAKE_SOURCE_DIR}/samples/GUIDE.TXT DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/HOSTS.md DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)

# ---- the Debian package ---------------------------------------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tav)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "TAV maintainers <tav@localhost>")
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
  # The runtime packages of the libraries the programs link, as Debian's own
  # tools find them (SDL2, ncursesw, libpng, libc, libstdc++).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libgcc-s1, libsdl2-2.0-0, libncursesw6, libtinfo6, libpng16-16")
endif()

include(CPack)
