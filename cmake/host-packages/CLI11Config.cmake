# CLI11 of the build machine for a cross build: it is header-only, so its headers serve every
# target. Only its own folder goes on the include path, never the whole of /usr/include.
if(NOT TARGET CLI11::CLI11)
  set(_kv_headers ${CMAKE_BINARY_DIR}/host-headers/cli11)
  file(MAKE_DIRECTORY ${_kv_headers})
  file(CREATE_LINK /usr/include/CLI ${_kv_headers}/CLI SYMBOLIC)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_kv_headers})
endif()
