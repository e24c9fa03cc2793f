# The WebAssembly build (emscripten): the host's header-only libraries through
# include folders of their own, since the host's /usr/include must not shadow
# emscripten's C library; stb's implementation compiled here, as the host has it
# only as a shared library; and the build steps' generators run under node with
# the host's files (NODERAWFS), so the same generated sources come out.
set(VIZORA_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${VIZORA_HOST_HEADERS}")
foreach(folder CLI nlohmann stb)
  if(NOT EXISTS "/usr/include/${folder}")
    message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK "/usr/include/${folder}" "${VIZORA_HOST_HEADERS}/${folder}" SYMBOLIC)
endforeach()

add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE "${VIZORA_HOST_HEADERS}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${VIZORA_HOST_HEADERS}")

add_library(stb STATIC "${CMAKE_CURRENT_LIST_DIR}/emscripten/stb.cpp")
target_include_directories(stb SYSTEM PUBLIC "${VIZORA_HOST_HEADERS}")

add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sNODERAWFS=1)
