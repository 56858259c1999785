# Installing like any Linux program: the binary, its manual pages in
# English and in Czech (gzipped, as Debian keeps them; man shows the Czech
# one under a Czech locale or with -L cs), the README and the licence. The
# Debian package is built from debian/ by dpkg-buildpackage (`make
# package`, docs/BUILDING.md). The Windows build packs the .exe
# into a zip with the licence, the manual as plain text and a short text for
# Windows users, both in English and in Czech, each with Windows' line ends
# (the Czech ones UTF-8 with a byte order mark: docs/BUILDING.md).
include(GNUInstallDirs)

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
  # The Debian package's build (debian/rules) turns this off: debhelper
  # installs the manual pages and the documents there.
  option(HLADINY_INSTALL_DOCS "Install the manual pages, the README and the licence" ON)
  if(HLADINY_INSTALL_DOCS)
    set(HLADINY_MANPAGE ${CMAKE_BINARY_DIR}/hladiny.1.gz)
    set(HLADINY_MANPAGE_CS ${CMAKE_BINARY_DIR}/hladiny.cs.1.gz)
    add_custom_command(
      OUTPUT ${HLADINY_MANPAGE} ${HLADINY_MANPAGE_CS}
      COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/docs/hladiny.1 > ${HLADINY_MANPAGE}
      COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/docs/hladiny.cs.1 > ${HLADINY_MANPAGE_CS}
      DEPENDS ${PROJECT_SOURCE_DIR}/docs/hladiny.1 ${PROJECT_SOURCE_DIR}/docs/hladiny.cs.1
      COMMENT "Compressing the manual pages")
    add_custom_target(hladiny_documents ALL DEPENDS ${HLADINY_MANPAGE} ${HLADINY_MANPAGE_CS})
    install(FILES ${HLADINY_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${HLADINY_MANPAGE_CS} DESTINATION ${CMAKE_INSTALL_MANDIR}/cs/man1 RENAME hladiny.1.gz)
    install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
  # The Debian package is made from debian/ (`make package`), not here.
  return()
endif()

set(CPACK_PACKAGE_NAME hladiny)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the hladiny developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "search for weird numbers, reported as levels")
set(CPACK_PACKAGE_DESCRIPTION
    "hladiny examines the whole numbers upward from a start value up to\n1222000001 for weird numbers: numbers whose proper divisors add up to\nmore than the number, yet no subset of them adds up to the number. It\ncalls them levels (hladiny), counts them from the start value and\nreports every number it examines, in a Czech dialogue without\ndiacritics, so that a list of weird numbers can be checked against it.")
include(CPack)
