# What lets the two shared libraries be loaded at run time (dlopen, Python's
# ctypes, a plugin host) as well as at start-up.
#
# No thread-local variable asks for the initial-exec model: a library that
# uses it is marked STATIC_TLS, and dlopen refuses it once its TLS does not
# fit the few bytes glibc holds in reserve. Where the compiler offers TLS
# descriptors (gcc on x86-64), the thread-local variables are reached
# through them: at start-up that costs one call that answers a constant, in
# place of the general __tls_get_addr.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-mtls-dialect=gnu2 QUILLMARC_HAS_TLS_DESCRIPTORS)

# quillmarc_loadable_objects(<target>): compiles <target>'s sources so.
function(quillmarc_loadable_objects target)
  if(QUILLMARC_HAS_TLS_DESCRIPTORS)
    target_compile_options(${target} PRIVATE -mtls-dialect=gnu2)
  endif()
endfunction()

# Once loaded, the libraries stay loaded: dlclose leaves them in place, and
# a later dlopen finds them as they were. What the core makes for the
# process's life (the factory, the engine's lock) is never destroyed, since
# a thread may still use it while exit runs the destructors: unloading would
# lose it, cycle after cycle. And every thread that used a library runs that
# library's pthread key destructors when it ends, whenever that is: their
# code must still be there.
#
# quillmarc_loadable_library(<target>): links the shared library <target> so.
function(quillmarc_loadable_library target)
  target_link_options(${target} PRIVATE -Wl,-z,nodelete)
endfunction()
