# Run by `cmake --install`: writes the applications menu's entry for the program as installed. Exec needs
# the install prefix, which is known only now. Expects brivola_template, brivola_bundle_id and
# brivola_program (the program's path below the prefix).
get_filename_component(brivola_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(brivola_path "${brivola_prefix}/${brivola_program}")
string(ASCII 1 brivola_first)
string(ASCII 31 brivola_last)
string(ASCII 127 brivola_delete)
if(brivola_path MATCHES "[${brivola_first}-${brivola_last}${brivola_delete}]")
  message(FATAL_ERROR "the install prefix holds a control character, which a desktop entry cannot start")
endif()
# The Exec key's quoting, then its field codes' percent, then the escape of any string value: as the
# autostart entry does it.
string(REPLACE "\\" "\\\\" brivola_exec "${brivola_path}")
string(REPLACE "\"" "\\\"" brivola_exec "${brivola_exec}")
string(REPLACE "`" "\\`" brivola_exec "${brivola_exec}")
string(REPLACE "$" "\\$" brivola_exec "${brivola_exec}")
set(brivola_exec "\"${brivola_exec}\"")
string(REPLACE "%" "%%" brivola_exec "${brivola_exec}")
string(REPLACE "\\" "\\\\" brivola_exec "${brivola_exec}")

set(BRIVOLA_BUNDLE_ID "${brivola_bundle_id}")
set(brivola_entry "$ENV{DESTDIR}${brivola_prefix}/share/applications/${brivola_bundle_id}.desktop")
message(STATUS "Installing: ${brivola_entry}")
configure_file("${brivola_template}" "${brivola_entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${brivola_entry}")
