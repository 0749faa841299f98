# The emulated PC as a library, the same sources for every build that has
# one (the programs, the web page, the fuzz targets):
#   tav_add_platform(NAME target [DRIVE_C dir] CHARSET generated-cpp
#                    INCLUDE dir [COMPILE_OPTIONS ...])
# DRIVE_C is drive C:'s default root as the program sees it, for a build
# whose programs are never installed (the web page's file system, the fuzz
# targets); without it a program finds its drive C: from its own place, so
# that no path of the build tree is compiled into it. CHARSET the
# built-in 8 x 8 set the tools made; INCLUDE what the platform and those who
# link it include from.
function(tav_add_platform)
  cmake_parse_arguments(arg "" "NAME;DRIVE_C;CHARSET;INCLUDE" "COMPILE_OPTIONS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*.cpp)
  add_library(${arg_NAME} STATIC ${sources} ${arg_CHARSET})
  target_include_directories(${arg_NAME} PUBLIC ${arg_INCLUDE})
  if(arg_DRIVE_C)
    target_compile_definitions(${arg_NAME} PRIVATE TAV_DEFAULT_DRIVE_C="${arg_DRIVE_C}")
  endif()
  target_compile_options(${arg_NAME} PRIVATE ${arg_COMPILE_OPTIONS})
  if(TARGET tav_data)
    add_dependencies(${arg_NAME} tav_data)
  endif()
endfunction()
