# The flags Debian builds its packages with (dpkg-buildflags, with every
# hardening feature: fortified functions, the stack protector, relocations
# read-only and bound at start), so that the programs and the package made
# from this build are hardened as the distribution's own. The build type
# keeps choosing the optimisation and the debug information. The sanitizer
# and fuzz builds, and Debug, which does not optimise (fortification needs
# it), go without. A packager's DEB_BUILD_MAINT_OPTIONS is used as given.
find_program(TAV_DPKG_BUILDFLAGS dpkg-buildflags)
if(TAV_DPKG_BUILDFLAGS AND NOT TAV_SANITIZE AND NOT TAV_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(debian_flags_default ON)
else()
  set(debian_flags_default OFF)
endif()
option(TAV_DEBIAN_FLAGS "Build with Debian's hardening flags (dpkg-buildflags)" ${debian_flags_default})

if(TAV_DEBIAN_FLAGS)
  if(NOT TAV_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "TAV_DEBIAN_FLAGS needs dpkg-buildflags (package dpkg-dev)")
  endif()
  if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
    set(maint_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
  else()
    set(maint_options "hardening=+all")
  endif()
  # Run from the source tree, as a package build is, so that the file
  # prefix map takes its path out of what is compiled.
  foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${maint_options}"
              ${TAV_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed (${status})")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O|g)")
    set(debian_${kind} ${flags})
  endforeach()
  foreach(flag ${debian_CPPFLAGS})
    add_compile_options(${flag})
  endforeach()
  foreach(flag ${debian_CFLAGS})
    add_compile_options($<$<COMPILE_LANGUAGE:C>:${flag}>)
  endforeach()
  foreach(flag ${debian_CXXFLAGS})
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:${flag}>)
  endforeach()
  add_link_options(${debian_LDFLAGS})
endif()
