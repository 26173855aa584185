# What lets the two shared libraries be loaded at run time (dlopen, Python's
# ctypes, a plugin host) as well as at start-up, and unloaded.
#
# Their thread-local data is small: what the initial-exec model puts in the
# static TLS block (a pointer to the loan cells' cache, the engine lock's
# per-thread word) must fit the few hundred bytes glibc keeps there for
# libraries loaded later. TLS descriptors (gcc's -mtls-dialect=gnu2) would
# need none of it, but glibc before 2.40 does not keep the vector registers
# across the descriptors' first call in a thread of a library loaded with
# dlopen, which the compiler counts on.
#
# Once loaded, the libraries stay loaded: dlclose leaves them in place, and
# a later dlopen finds them as they were. What the core makes for the
# process's life (the factory, the engine's lock) is never destroyed, since
# a thread may still use it while exit runs the destructors: unloading would
# lose it, cycle after cycle. And every thread that used a library runs that
# library's pthread key destructors when it ends, whenever that is: their
# code must still be there.
#
# quillmarc_loadable(<target>): links the shared library <target> so.
function(quillmarc_loadable target)
  target_link_options(${target} PRIVATE -Wl,-z,nodelete)
endfunction()
