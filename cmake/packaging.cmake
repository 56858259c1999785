# Installing like any Linux program: the binary, its manual pages in
# English and in Czech (gzipped, as Debian keeps them; man shows the Czech
# one under a Czech locale or with -L cs), the README and the copyright file
# (the MIT licence, in Debian's machine-readable form); `make package` turns
# that into a Debian package with CPack. The Windows build packs the .exe
# into a zip with the licence, the manual as plain text and a short text for
# Windows users, both in English and in Czech, each with Windows' line ends
# (the Czech ones UTF-8 with a byte order mark: docs/BUILDING.md).
include(GNUInstallDirs)

# Who answers for the package (its Maintainer field and changelog): the
# packager's DEBFULLNAME and DEBEMAIL where they are set, as Debian's own
# tools take them, else the project's team. docs/BUILDING.md.
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(HLADINY_DEFAULT_CONTACT "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(HLADINY_DEFAULT_CONTACT "hladiny developers <developers@hladiny.org>")
endif()
set(HLADINY_PACKAGE_CONTACT "${HLADINY_DEFAULT_CONTACT}" CACHE STRING
    "Name <address> of whoever answers for the package")

if(WIN32)
  find_program(HLADINY_GROFF groff REQUIRED)
  set(HLADINY_WINDOWS_TEXTS ${CMAKE_BINARY_DIR}/hladiny.txt ${CMAKE_BINARY_DIR}/hladiny.cs.txt
      ${CMAKE_BINARY_DIR}/LICENSE.txt ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/README.cs.txt)
  set(HLADINY_TEXT_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake)
  add_custom_command(
    OUTPUT ${HLADINY_WINDOWS_TEXTS}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/docs/hladiny.1
            -DOUTPUT=${CMAKE_BINARY_DIR}/hladiny.txt -DMANUAL=ON -DGROFF=${HLADINY_GROFF}
            -P ${HLADINY_TEXT_SCRIPT}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/docs/hladiny.cs.1
            -DOUTPUT=${CMAKE_BINARY_DIR}/hladiny.cs.txt -DMANUAL=ON -DGROFF=${HLADINY_GROFF} -DUTF8=ON
            -P ${HLADINY_TEXT_SCRIPT}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/LICENSE
            -DOUTPUT=${CMAKE_BINARY_DIR}/LICENSE.txt -P ${HLADINY_TEXT_SCRIPT}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/packaging/README-Windows.txt
            -DOUTPUT=${CMAKE_BINARY_DIR}/README.txt -P ${HLADINY_TEXT_SCRIPT}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/packaging/README-Windows.cs.txt
            -DOUTPUT=${CMAKE_BINARY_DIR}/README.cs.txt -DUTF8=ON -P ${HLADINY_TEXT_SCRIPT}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/hladiny.1 ${PROJECT_SOURCE_DIR}/docs/hladiny.cs.1
            ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/packaging/README-Windows.txt
            ${PROJECT_SOURCE_DIR}/packaging/README-Windows.cs.txt ${HLADINY_TEXT_SCRIPT}
    COMMENT "The manuals, the licence and the READMEs as Windows text")
  add_custom_target(hladiny_windows_texts ALL DEPENDS ${HLADINY_WINDOWS_TEXTS})
  install(FILES ${HLADINY_WINDOWS_TEXTS} DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "hladiny-${PROJECT_VERSION}-windows-x86_64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(HLADINY_MANPAGE ${CMAKE_BINARY_DIR}/hladiny.1.gz)
  set(HLADINY_MANPAGE_CS ${CMAKE_BINARY_DIR}/hladiny.cs.1.gz)
  add_custom_command(
    OUTPUT ${HLADINY_MANPAGE} ${HLADINY_MANPAGE_CS}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/docs/hladiny.1 > ${HLADINY_MANPAGE}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/docs/hladiny.cs.1 > ${HLADINY_MANPAGE_CS}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/hladiny.1 ${PROJECT_SOURCE_DIR}/docs/hladiny.cs.1
    COMMENT "Compressing the manual pages")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/changelog.Debian @ONLY)
  set(HLADINY_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
  add_custom_command(
    OUTPUT ${HLADINY_CHANGELOG}
    COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/changelog.Debian > ${HLADINY_CHANGELOG}
    DEPENDS ${CMAKE_BINARY_DIR}/changelog.Debian
    COMMENT "Compressing the changelog")
  add_custom_target(hladiny_documents ALL DEPENDS ${HLADINY_MANPAGE} ${HLADINY_MANPAGE_CS} ${HLADINY_CHANGELOG})
  install(FILES ${HLADINY_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${HLADINY_MANPAGE_CS} DESTINATION ${CMAKE_INSTALL_MANDIR}/cs/man1 RENAME hladiny.1.gz)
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
set(CPACK_PACKAGE_CONTACT "${HLADINY_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "search for weird numbers, reported as levels")
set(CPACK_PACKAGE_DESCRIPTION
    "hladiny examines the whole numbers upward from a start value up to\n1222000001 for weird numbers: numbers whose proper divisors add up to\nmore than the number, yet no subset of them adds up to the number. It\ncalls them levels (hladiny), counts them from the start value and\nreports every number it examines, in a Czech dialogue without\ndiacritics, so that a list of weird numbers can be checked against it.")
include(CPack)
