# Compiles program sources as the 16-bit freestanding DOS build will, objects only, so that a
# heap, an exception, a float or a std container in the program fails the build the day it is
# written.
set(TARVOK_DOS_FLAGS
    -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -mgeneral-regs-only -nostdlib
    -fno-pic -O2 -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-threadsafe-statics
    -fno-stack-protector -fcf-protection=none -mpreferred-stack-boundary=2
    -mstringop-strategy=loop -fno-tree-loop-distribute-patterns -Wall -Wextra -Werror)

function(tarvok_dos_check target)
  set(objects)
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${source})
    set(object ${CMAKE_CURRENT_BINARY_DIR}/dos/${rel}.o)
    get_filename_component(object_dir ${object} DIRECTORY)
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${object_dir}
      COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 ${TARVOK_DOS_FLAGS}
              -I${PROJECT_SOURCE_DIR}/src -I${PROJECT_BINARY_DIR}/generated -c ${source} -o ${object}
      DEPENDS ${source}
      IMPLICIT_DEPENDS CXX ${source}
      COMMENT "DOS build check: ${rel}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${objects})
endfunction()
