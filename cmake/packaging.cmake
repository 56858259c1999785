# Installing like any Linux program: the binary, its manual page (gzipped,
# as Debian keeps them), the README and a copyright file; `make package`
# turns that into a Debian package with CPack. The Windows build packs the
# .exe and the README into a zip.
include(GNUInstallDirs)

if(WIN32)
  install(FILES README.md DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "hladiny-${PROJECT_VERSION}-windows-x86_64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(HLADINY_MANPAGE ${CMAKE_BINARY_DIR}/hladiny.1.gz)
  add_custom_command(
    OUTPUT ${HLADINY_MANPAGE}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/docs/hladiny.1 > ${HLADINY_MANPAGE}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/hladiny.1
    COMMENT "Compressing the manual page")
  set(HLADINY_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
  add_custom_command(
    OUTPUT ${HLADINY_CHANGELOG}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${HLADINY_CHANGELOG}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
    COMMENT "Compressing the changelog")
  add_custom_target(hladiny_documents ALL DEPENDS ${HLADINY_MANPAGE} ${HLADINY_CHANGELOG})
  install(FILES ${HLADINY_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md packaging/copyright ${HLADINY_CHANGELOG}
          DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_NAME hladiny)
  set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_SECTION math)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

set(CPACK_PACKAGE_NAME hladiny)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the hladiny developers")
set(CPACK_PACKAGE_CONTACT "hladiny developers <developers@hladiny.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "search for weird numbers, reported as levels")
set(CPACK_PACKAGE_DESCRIPTION
    "hladiny examines the whole numbers upward from a start value up to\n1222000001 for weird numbers: numbers whose proper divisors add up to\nmore than the number, yet no subset of them adds up to the number. It\ncalls them levels (hladiny), counts them from the start value and\nreports every number it examines, in a Czech dialogue without\ndiacritics, so that a list of weird numbers can be checked against it.")
include(CPack)
