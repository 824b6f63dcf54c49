# nlohmann-json of the build machine for a cross build: it is header-only, so its headers serve
# every target. Only its own folder goes on the include path, never the whole of /usr/include.
if(NOT TARGET nlohmann_json::nlohmann_json)
  set(_kv_headers ${CMAKE_BINARY_DIR}/host-headers/nlohmann_json)
  file(MAKE_DIRECTORY ${_kv_headers})
  file(CREATE_LINK /usr/include/nlohmann ${_kv_headers}/nlohmann SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                        INTERFACE_INCLUDE_DIRECTORIES ${_kv_headers})
endif()
