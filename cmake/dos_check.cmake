# Compiles program sources as the 16-bit freestanding DOS build does, so that a heap, an
# exception, a float or a std container in the program fails the build the day it is written.
# Each C++ object is then checked for the 16-bit rules (tools/dos/check16): no string
# instruction without the 32-bit address prefix, nothing newer than the 386. The DOS executable
# (src/pc/dos) links the very objects checked here.
# -mstringop-strategy=loop keeps gcc from `rep movs`/`rep stos`, and tuning single_stringop off
# from a lone `stos` in a struct clear; both would address with 16-bit SI/DI.
set(TARVOK_DOS_FLAGS
    -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -mgeneral-regs-only -nostdlib
    -fno-pic -O2 -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-threadsafe-statics
    -fno-stack-protector -fcf-protection=none -mpreferred-stack-boundary=2
    -mstringop-strategy=loop -mtune-ctrl=^single_stringop -fno-tree-loop-distribute-patterns -Wall -Wextra -Werror
    -DTARVOK_DOS=1)

# tarvok_dos_compile(<objects variable> <source>...): one object per source under
# ${CMAKE_CURRENT_BINARY_DIR}/dos; C++ sources are checked, assembler sources (.S) are not,
# being written by hand for 16-bit segments.
function(tarvok_dos_compile objects_var)
  set(objects)
  foreach(source IN LISTS ARGN)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${source} generated)
    if(generated)
      file(RELATIVE_PATH rel ${PROJECT_BINARY_DIR} ${source})
    else()
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${source})
    endif()
    set(object ${CMAKE_CURRENT_BINARY_DIR}/dos/${rel}.o)
    get_filename_component(object_dir ${object} DIRECTORY)
    set(check)
    set(language -std=c++20)
    if(source MATCHES "\\.S$")
      set(language)
    else()
      set(check COMMAND check16 ${object})
    endif()
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${object_dir}
      COMMAND ${CMAKE_CXX_COMPILER} ${language} ${TARVOK_DOS_FLAGS}
              -I${PROJECT_SOURCE_DIR}/src -I${PROJECT_BINARY_DIR}/generated -c ${source} -o ${object}
      ${check}
      DEPENDS ${source} check16
      IMPLICIT_DEPENDS CXX ${source}
      COMMENT "DOS build: ${rel}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  set(${objects_var} ${objects} PARENT_SCOPE)
endfunction()

# tarvok_dos_check(<target> <source>...): the program's sources for the DOS build; their objects
# are collected in the global property TARVOK_DOS_OBJECTS for the executable's link.
function(tarvok_dos_check target)
  tarvok_dos_compile(objects ${ARGN})
  add_custom_target(${target} ALL DEPENDS ${objects})
  set_property(GLOBAL APPEND PROPERTY TARVOK_DOS_OBJECTS ${objects})
  set_property(GLOBAL APPEND PROPERTY TARVOK_DOS_CHECK_TARGETS ${target})
endfunction()

# tarvok_dos_executable(<target> <exe path> <object>...): links the objects with the DOS
# runtime (src/pc/dos, property TARVOK_DOS_RUNTIME_OBJECTS) by src/pc/dos/dos.ld and writes the
# MZ executable; the linker script's asserts and mzexe refuse code or stack beyond 64 KiB.
function(tarvok_dos_executable target exe)
  find_program(TARVOK_LD NAMES ld.bfd ld REQUIRED)
  get_property(runtime GLOBAL PROPERTY TARVOK_DOS_RUNTIME_OBJECTS)
  get_filename_component(name ${exe} NAME_WE)
  set(image ${CMAKE_CURRENT_BINARY_DIR}/${name}.elf)
  set(script ${PROJECT_SOURCE_DIR}/src/pc/dos/dos.ld)
  get_filename_component(exe_dir ${exe} DIRECTORY)
  add_custom_command(
    OUTPUT ${image}
    COMMAND ${TARVOK_LD} -m elf_i386 -static -nostdlib --gc-sections --no-warn-rwx-segments
            -T ${script} -Map ${CMAKE_CURRENT_BINARY_DIR}/${name}.map -o ${image}
            ${runtime} ${ARGN}
    DEPENDS ${runtime} ${ARGN} ${script}
    COMMENT "Linking the DOS image ${name}"
    VERBATIM)
  add_custom_command(
    OUTPUT ${exe}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${exe_dir}
    COMMAND mzexe ${image} ${exe}
    DEPENDS mzexe ${image}
    COMMENT "Writing ${exe}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${exe})
endfunction()
