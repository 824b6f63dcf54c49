# The release date of this version, from its heading in CHANGELOG.md ("## [1.2.0] - 2026-12-13"):
# the package's changelog and the desktop's software catalogue carry it.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md KV_RELEASE_HEADING
     REGEX "^## \\[${PROJECT_VERSION}\\] - [0-9]+-[0-9]+-[0-9]+$")
if(KV_RELEASE_HEADING)
  string(REGEX REPLACE ".* - " "" KV_RELEASE_DATE "${KV_RELEASE_HEADING}")
else()
  string(TIMESTAMP KV_RELEASE_DATE "%Y-%m-%d" UTC)
  message(WARNING "CHANGELOG.md has no heading \"## [${PROJECT_VERSION}] - DATE\": the release "
                  "notes take today's date, ${KV_RELEASE_DATE}")
endif()

# kv_install_man_page(PAGE SECTION): installs the man page PAGE of this folder compressed, as
# the system's man pages are.
function(kv_install_man_page page section)
  get_filename_component(name ${page} NAME)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND sh -c "gzip -9 -n -c \"$1\" >\"$2\"" sh ${CMAKE_CURRENT_SOURCE_DIR}/${page}
            ${compressed}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${page}
    VERBATIM)
  add_custom_target(man_${name} ALL DEPENDS ${compressed})
  include(GNUInstallDirs)
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
