# Cross builds use the host's header-only CLI11 and nlohmann-json, but not
# through their CMake packages: those put the host's /usr/include on the include
# path, which would bring the host's C library headers into the target's build.
# Only the libraries' own header folders are made visible here.
set(_varnoleth_host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${_varnoleth_host_headers})
foreach(_folder CLI nlohmann)
  if(NOT EXISTS /usr/include/${_folder})
    message(FATAL_ERROR "/usr/include/${_folder} is missing: install libcli11-dev and nlohmann-json3-dev")
  endif()
  file(CREATE_LINK /usr/include/${_folder} ${_varnoleth_host_headers}/${_folder} SYMBOLIC)
endforeach()
foreach(_target CLI11::CLI11 nlohmann_json::nlohmann_json)
  if(NOT TARGET ${_target})
    add_library(${_target} INTERFACE IMPORTED)
    set_target_properties(${_target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_varnoleth_host_headers})
  endif()
endforeach()
