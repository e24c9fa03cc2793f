# The CGA character ROM (code page 866) is built from an 8x8 console font of the
# host system, so no font data lives in the repository.
set(CHARACTER_ROM_FONT "/usr/share/consolefonts/FullCyrSlav-VGA8.psf.gz"
    CACHE FILEPATH "8x8 console font from which the CGA character ROM is built")
if(NOT EXISTS "${CHARACTER_ROM_FONT}")
  message(FATAL_ERROR "${CHARACTER_ROM_FONT} is missing: run scripts/install-deps (package console-setup-linux)")
endif()

add_executable(make_char_rom cmake/make_char_rom.cpp)
target_include_directories(make_char_rom PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(make_char_rom PRIVATE project_warnings)

set(CHARACTER_ROM_INC "${CMAKE_BINARY_DIR}/generated/character_rom_glyphs.inc")
add_custom_command(
  OUTPUT "${CHARACTER_ROM_INC}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated"
  COMMAND gzip -dc "${CHARACTER_ROM_FONT}" > "${CMAKE_BINARY_DIR}/generated/font.psf"
  COMMAND make_char_rom "${CMAKE_BINARY_DIR}/generated/font.psf" "${CHARACTER_ROM_INC}"
  DEPENDS make_char_rom "${CHARACTER_ROM_FONT}"
  COMMENT "Building the CGA character ROM")
add_custom_target(character_rom DEPENDS "${CHARACTER_ROM_INC}")
