# The MS-DOS programs: the system's layers and the DOS half of the platform
# (src/platform_dos) compiled by Debian's GCC as i386 code for real mode
# (-m16), linked by src/platform_dos/dos.ld and written as MZ executables
# by the native build's make_dos_exe, which refuses segments past 64 KB.
# The drive (${CMAKE_BINARY_DIR}/drive) gets TAV.EXE, TAVD.EXE, the data
# files of the native build's drive C: and the sample guide.

set(TAV_NATIVE_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH
    "native build tree whose drive_c/, generated/ and make_dos_exe the DOS build uses")
set(native_drive_c ${TAV_NATIVE_BUILD}/drive_c)
set(native_charset ${TAV_NATIVE_BUILD}/generated/builtin_charset.cpp)
set(make_dos_exe ${TAV_NATIVE_BUILD}/tools/make_dos_exe)
foreach(input ${native_drive_c}/font/FONT.14 ${native_drive_c}/dic/JISYO.IDX
        ${native_drive_c}/dic/JISYO.DIC ${native_charset} ${make_dos_exe})
  if(NOT EXISTS ${input})
    message(FATAL_ERROR "${input} is missing: build the native tree first (make build)")
  endif()
endforeach()

enable_language(ASM)

# The heap the system takes at start-up (the text and the dictionary's
# group, with their headers) and the stack kept above it: the deepest the
# DOSBox tests reach is 1,272 bytes (a save), the reserve more than twice
# that for the drivers' interrupts (process.cpp warns of a stack that
# reaches its lowest 512 bytes).
set(TAV_DOS_HEAP_BYTES 43024)
set(TAV_DOS_STACK_BYTES 3072)

set(dos_options -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pie -fno-pic
    -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector
    -fno-threadsafe-statics -fno-tree-loop-distribute-patterns -Os)
add_compile_options(${dos_options}
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/src/platform_dos/c_library.h>")
add_compile_definitions(TAV_DOS NDEBUG TAV_DOS_STACK_BYTES=${TAV_DOS_STACK_BYTES})
include_directories(${CMAKE_SOURCE_DIR}/src)

set(variant_sources ${CMAKE_SOURCE_DIR}/src/screen/font_store.cpp
    ${CMAKE_SOURCE_DIR}/src/control/build_version.cpp)
set(layer_sources "")
foreach(layer ${TAV_LAYERS})
  if(layer STREQUAL "platform")
    continue()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp)
  list(APPEND layer_sources ${sources})
endforeach()
list(REMOVE_ITEM layer_sources ${variant_sources})
# What of the emulated PC serves the real one as it is: the graphics
# library, drawing through the DOS half's video memory, the system's names
# for the keyboard's services, and the built-in 8 x 8 set.
file(GLOB dos_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform_dos/*.cpp)
add_library(tav_dos_system STATIC ${layer_sources} ${dos_sources}
            ${CMAKE_SOURCE_DIR}/src/platform/graphics.cpp
            ${CMAKE_SOURCE_DIR}/src/platform/keyboard_services.cpp ${native_charset})

set(drive ${CMAKE_BINARY_DIR}/drive)
file(MAKE_DIRECTORY ${drive}/FONT ${drive}/DIC)
set(dos_programs "")
foreach(variant ram disk)
  if(variant STREQUAL "ram")
    set(ram_font 1)
    set(exe TAV.EXE)
  else()
    set(ram_font 0)
    set(exe TAVD.EXE)
  endif()
  add_executable(tav_dos_${variant} ${CMAKE_SOURCE_DIR}/src/platform_dos/start.S ${variant_sources})
  target_compile_definitions(tav_dos_${variant} PRIVATE TAV_RAM_FONT=${ram_font})
  target_link_options(tav_dos_${variant} PRIVATE -m16 -nostdlib -static -no-pie
                      -Wl,-T,${CMAKE_SOURCE_DIR}/src/platform_dos/dos.ld -Wl,--no-check-sections
                      -Wl,--gc-sections -Wl,--build-id=none)
  set_target_properties(tav_dos_${variant} PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform_dos/dos.ld
                        SUFFIX .elf)
  target_link_libraries(tav_dos_${variant} PRIVATE tav_dos_system)
  add_custom_command(TARGET tav_dos_${variant} POST_BUILD
    COMMAND ${make_dos_exe} $<TARGET_FILE:tav_dos_${variant}> ${drive}/${exe}
            ${TAV_DOS_HEAP_BYTES} ${TAV_DOS_STACK_BYTES}
    VERBATIM)
  list(APPEND dos_programs tav_dos_${variant})
endforeach()

# The data files and the guide, the same bytes as the native build's.
set(drive_files "")
foreach(pair "font/FONT.14;FONT/FONT.14" "dic/JISYO.IDX;DIC/JISYO.IDX" "dic/JISYO.DIC;DIC/JISYO.DIC")
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(OUTPUT ${drive}/${to}
    COMMAND ${CMAKE_COMMAND} -E copy ${native_drive_c}/${from} ${drive}/${to}
    DEPENDS ${native_drive_c}/${from} VERBATIM)
  list(APPEND drive_files ${drive}/${to})
endforeach()
add_custom_command(OUTPUT ${drive}/GUIDE.TXT
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/samples/GUIDE.TXT ${drive}/GUIDE.TXT
  DEPENDS ${CMAKE_SOURCE_DIR}/samples/GUIDE.TXT VERBATIM)
list(APPEND drive_files ${drive}/GUIDE.TXT)
add_custom_target(tav_dos_drive ALL DEPENDS ${drive_files})
