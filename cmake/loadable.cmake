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
