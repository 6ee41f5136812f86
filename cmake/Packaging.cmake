# The Debian package: `make package` (or `cmake --build build --target package`) writes
# build/quillmark_<version>_amd64.deb. Its dependencies come from the binaries through
# dpkg-shlibdeps (dpkg-dev). The package installs under CMAKE_INSTALL_PREFIX, the prefix the
# program was built for: configure with -DCMAKE_INSTALL_PREFIX=/usr, as the Makefile's
# `package` target does.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${QUILLMARK_MAKER_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "character planner for the online game Magestorm")
# The long description as Debian wants it: lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Quillmark plans a Magestorm character level by level up to level 31: which"
  "spell list the character researches at every level, and so which spells it"
  "gains and when, for each of the four professions. It shows the game's"
  "experience figures, the walls each profession may cast, advice on every spell"
  "list and profession, a guide to each profession and a glossary of the game's"
  "slang, and saves, compares and prints plans.")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLMARK_MAKER_NAME} <${QUILLMARK_CONTACT_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLMARK_URL_SPWEB}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside what the binaries link: the window is laid out for Liberation Sans (the Arial the layout
# was made with), and documents and web pages are opened with xdg-open.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

include(CPack)

# make test: the package built in a clean tree of its own, unpacked and checked
# (scripts/check-package.sh). Once, in the plain build: the sanitizer build would only repeat it.
# Alone, since it compiles the program while it runs.
if(QUILLMARK_BUILD_TESTS AND NOT QUILLMARK_SANITIZE)
  add_test(NAME Package.BuildUnpackCheck
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-package.sh ${PROJECT_BINARY_DIR}/package-check)
  set_tests_properties(Package.BuildUnpackCheck PROPERTIES LABELS package RUN_SERIAL TRUE TIMEOUT 2400
    FIXTURES_SETUP quillmark_deb)

  # Then that package installed on this machine with apt-get, used by a player who cannot write
  # /usr/games (save a plan, open it again) and removed again (scripts/check-installed.sh). Skipped
  # where this user cannot install packages. CTest ends a test that runs out of time with SIGKILL,
  # which no clean-up survives: the script bounds each of its waits, so that together they stay
  # well inside the timeout and it always gets to remove the package.
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE quillmark_deb_arch
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT quillmark_deb_arch)
    set(quillmark_deb_arch amd64)
  endif()
  add_test(NAME Package.InstallSaveOpen
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-installed.sh
      ${PROJECT_BINARY_DIR}/package-check/build/quillmark_${PROJECT_VERSION}_${quillmark_deb_arch}.deb
      ${PROJECT_BINARY_DIR}/package-install)
  set_tests_properties(Package.InstallSaveOpen PROPERTIES LABELS package FIXTURES_REQUIRED quillmark_deb
    SKIP_RETURN_CODE 77 TIMEOUT 2400)
endif()
