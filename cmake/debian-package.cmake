# The Debian package kv-interface-setup_VERSION_amd64.deb: what `cmake --install` installs, under
# /usr, with the documents Debian asks for beside the guide. `cpack -G DEB` in a build folder
# writes it there (make deb); its Depends come from dpkg-shlibdeps.
include(GNUInstallDirs)
set(KV_PACKAGE kv-interface-setup)
set(KV_MAINTAINER "Velmorrow Systems <support@velmorrowsystems.com>")
set(KV_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${KV_PACKAGE})

# The changelog twice: as written, and in Debian's form, compressed, where Debian's tools look.
set(KV_DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${KV_DEBIAN_CHANGELOG}
  COMMAND sh -c "\"$1\" \"$2\" \"$3\" \"$4\" | gzip -9 -n >\"$5\"" sh
          ${PROJECT_SOURCE_DIR}/packaging/debian/changelog.sh ${PROJECT_SOURCE_DIR}/CHANGELOG.md
          ${KV_PACKAGE} ${KV_MAINTAINER} ${KV_DEBIAN_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog.sh ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${KV_DEBIAN_CHANGELOG})
install(FILES ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${KV_DEBIAN_CHANGELOG}
              ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
        DESTINATION ${KV_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KV_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmorrow Systems")
set(CPACK_PACKAGE_CONTACT ${KV_MAINTAINER})
# Into /usr whatever prefix the build was configured with; DESTDIR keeps the install scripts
# from refreshing the building machine's desktop caches (dpkg's triggers do that on install).
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.velmorrowsystems.com)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "setup utility for the Tallwyn Kv Interface
Kv Interface Setup edits the whole setup of a Tallwyn Kv Interface, the box
that reads measuring gages on 4 or 8 channels and sends each reading to a
computer over a serial line. It keeps setups in *.vlmw_kv files, finds the
interface on the serial ports, reads its setup, sends the edited one and
shows the readings.

The package holds the program, kvctl, which does the same from the command
line, and kvsim, a simulated interface for trying both without the hardware.")
include(CPack)
