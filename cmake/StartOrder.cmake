# The functions a start runs (cmake/StartFunctions.txt, made by
# tools/start-order.sh) are put side by side at the head of the program's
# code. Scattered through it, they made the kernel map nearly all of the
# program at every start, since each page of code touched brings its
# neighbours in with it. The linker gets its own default script with these
# functions named first in the code's section, so nothing else about the
# layout changes. A profiled build is ordered too: its profile sets apart
# the code that never ran, but leaves the start's functions spread among
# all the code that reading pages runs. There a function may also be a
# clone (name.constprop.0, name.lto_priv.0) or marked hot, hence the
# patterns beside each plain name.
#
# Sets KNIGA_LINKER_PACKS_RELOCS, and KNIGA_USE_START_ORDER with the script
# in KNIGA_START_ORDER_SCRIPT.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" KNIGA_LINKER_PACKS_RELOCS)

option(KNIGA_START_ORDER "Put the functions a start runs together" ON)
set(KNIGA_USE_START_ORDER OFF)
set(KNIGA_START_ORDER_SCRIPT ${CMAKE_BINARY_DIR}/start-order.ld)
if(KNIGA_START_ORDER AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT KNIGA_PROFILE_GENERATE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/StartFunctions.txt)
  # The linker's script for a program linked as ours is: it prints it
  # between two lines of '=' when asked to be verbose.
  set(_probe ${CMAKE_BINARY_DIR}/CMakeFiles/start-order-probe)
  file(WRITE ${_probe}.cpp "int main() { return 0; }\n")
  set(_flags "")
  if(KNIGA_LINKER_PACKS_RELOCS)
    set(_flags -Wl,-z,pack-relative-relocs)
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${_flags} -Wl,--verbose ${_probe}.cpp -o ${_probe}
                  OUTPUT_VARIABLE _verbose ERROR_QUIET RESULT_VARIABLE _result)
  string(REGEX MATCH "\n=+\n(.*)\n=+\n" _match "${_verbose}")
  set(_default "${CMAKE_MATCH_1}")
  set(_head "    *(.text.unlikely .text.*_unlikely .text.unlikely.*)")
  string(FIND "${_default}" "${_head}" _at)
  if(_result EQUAL 0 AND _at GREATER 0)
    file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/StartFunctions.txt _functions REGEX "^[^#]")
    set(_named "")
    foreach(_fn ${_functions})
      string(APPEND _named "    *(.text.${_fn} .text.${_fn}.* .text.hot.${_fn} .text.hot.${_fn}.*"
                           " .text.startup.${_fn} .text.startup.${_fn}.*)\n")
    endforeach()
    string(REPLACE "${_head}" "${_named}${_head}" _script "${_default}")
    # Written only when it changes, so that a configure step relinks nothing.
    file(WRITE ${KNIGA_START_ORDER_SCRIPT}.new "${_script}\n")
    configure_file(${KNIGA_START_ORDER_SCRIPT}.new ${KNIGA_START_ORDER_SCRIPT} COPYONLY)
    check_linker_flag(CXX "-Wl,-T,${KNIGA_START_ORDER_SCRIPT}" KNIGA_LINKER_TAKES_START_ORDER)
    if(KNIGA_LINKER_TAKES_START_ORDER)
      set(KNIGA_USE_START_ORDER ON)
      add_compile_options(-ffunction-sections)
    endif()
  else()
    message(STATUS "The linker's script could not be read: the start's functions stay where they fall")
  endif()
endif()
