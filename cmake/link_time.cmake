# Link-time optimization of the two shared libraries, in the optimized build
# types: a take, a return_loan or a write crosses a dozen small functions in
# several files of the engine and the binding, which the compiler can then
# inline into one another. The sanitizer builds go without it, and so does a
# compiler whose linker cannot do it (clang without the gold plugin or lld).
#
# quillmarc_link_time_optimized(<target>...): the targets, and the programs
# that link the engine's objects themselves, are built so.
include(CheckIPOSupported)
if(NOT QUILLMARC_SANITIZE)
  check_ipo_supported(RESULT QUILLMARC_LINK_TIME_OPTIMIZATION LANGUAGES C CXX)
endif()

function(quillmarc_link_time_optimized)
  if(NOT QUILLMARC_LINK_TIME_OPTIMIZATION)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    set_target_properties(${target} PROPERTIES
      INTERPROCEDURAL_OPTIMIZATION_RELEASE ON
      INTERPROCEDURAL_OPTIMIZATION_RELWITHDEBINFO ON
      INTERPROCEDURAL_OPTIMIZATION_MINSIZEREL ON)
  endforeach()
endfunction()
