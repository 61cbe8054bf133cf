# nlohmann-json for the MinGW cross build: the host's header-only package,
# reached through a folder that holds nothing but nlohmann/ (a link), so that
# the rest of the host's /usr/include stays out of the Windows build.
if(NOT TARGET nlohmann_json::nlohmann_json)
  set(_nlohmann_src /usr/include/nlohmann)
  if(NOT EXISTS ${_nlohmann_src}/json.hpp)
    set(nlohmann_json_FOUND FALSE)
    set(nlohmann_json_NOT_FOUND_MESSAGE "${_nlohmann_src}/json.hpp missing: install nlohmann-json3-dev")
    return()
  endif()
  set(_nlohmann_inc ${CMAKE_BINARY_DIR}/mingw-deps/include)
  file(MAKE_DIRECTORY ${_nlohmann_inc})
  if(NOT EXISTS ${_nlohmann_inc}/nlohmann)
    file(CREATE_LINK ${_nlohmann_src} ${_nlohmann_inc}/nlohmann SYMBOLIC)
  endif()
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${_nlohmann_inc})
endif()
set(nlohmann_json_FOUND TRUE)
