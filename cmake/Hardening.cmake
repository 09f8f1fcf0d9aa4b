# The hardening Debian builds its own packages with (see dpkg-buildflags),
# plus immediate binding, for the optimised Linux builds that are installed
# and packaged. Left out of the sanitizer and fuzz builds, which bring their
# own checks (and clash with _FORTIFY_SOURCE).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
   AND NOT VARNOLETH_SANITIZE AND NOT VARNOLETH_FUZZ)
  add_compile_options(-fstack-protector-strong
                      # glibc's checked string and memory functions need optimisation.
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
