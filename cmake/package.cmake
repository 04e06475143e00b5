# The desktop package: what `cmake --install` puts where, and CPack's Debian
# package of it (scripts/package.sh builds it; docs/packaging.md says what is in it).
#
#   /usr/games/kestrin                        the program
#   /usr/share/games/kestrin/content          its content (found from the program's own place)
#   /usr/share/applications, icons/hicolor, metainfo, man/man6, doc/kestrin
include(GNUInstallDirs)
set(KESTRIN_APP_ID games.kestrin.Kestrin)  # the desktop entry's and AppStream's id

# The icons, drawn from the game's own art by a small tool of ours.
add_executable(kestrin_icons tools/make_icons.cpp)
target_compile_options(kestrin_icons PRIVATE ${KESTRIN_FLAGS})
target_link_libraries(kestrin_icons PRIVATE kestrin_all)
set(KESTRIN_ICON_SIZES 16 24 32 48 64 128 256 512)
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_files)
foreach(size ${KESTRIN_ICON_SIZES})
  list(APPEND icon_files ${icon_dir}/kestrin-${size}.png)
endforeach()
file(GLOB art_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/art/*.txt)
add_custom_command(OUTPUT ${icon_files}
  COMMAND kestrin_icons ${CMAKE_SOURCE_DIR}/content ${icon_dir} ${KESTRIN_ICON_SIZES}
  DEPENDS kestrin_icons ${art_files}
  COMMENT "Drawing the icons")

# The manual page, made from --help and --version (help2man), gzipped as
# Debian keeps them.
set(man_page ${CMAKE_BINARY_DIR}/kestrin.6.gz)
add_custom_command(OUTPUT ${man_page}
  COMMAND help2man --no-info --section=6 "--name=a portrait arcade shooter"
          --include=${CMAKE_SOURCE_DIR}/packaging/kestrin.6.h2m
          --output=${CMAKE_BINARY_DIR}/kestrin.6 $<TARGET_FILE:kestrin>
  COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/kestrin.6
  DEPENDS kestrin ${CMAKE_SOURCE_DIR}/packaging/kestrin.6.h2m
  COMMENT "Writing the manual page" VERBATIM)

# The Debian changelog of the package, from the version (the story of each
# version is CHANGELOG.md, installed beside it).
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(KESTRIN_MAINTAINER "Kestrin developers <developers@kestrin.games>" CACHE STRING
    "The package's maintainer, as Debian writes it")
file(WRITE ${CMAKE_BINARY_DIR}/changelog
  "kestrin (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${PROJECT_VERSION}: see /usr/share/doc/kestrin/CHANGELOG.md.\n\n"
  " -- ${KESTRIN_MAINTAINER}  ${changelog_date}\n")
set(changelog_gz ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/changelog)

# Made by every package build; elsewhere on asking (`cmake --build build --target
# kestrin_package_files`), so a plain build needs no help2man.
if(KESTRIN_PACKAGE)
  set(package_all ALL)
endif()
add_custom_target(kestrin_package_files ${package_all} DEPENDS ${icon_files} ${man_page} ${changelog_gz})

install(TARGETS kestrin RUNTIME DESTINATION games)
install(DIRECTORY content/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/games/kestrin/content)
install(FILES packaging/kestrin.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications
        RENAME ${KESTRIN_APP_ID}.desktop)
# Where the game is published (the web release is served there, with the
# store screenshot beside it as screenshot.png).
set(KESTRIN_HOMEPAGE "https://kestrin.games" CACHE STRING "The game's home page, for the package's metadata")
set(RELEASE_DATE ${KESTRIN_RELEASE_DATE})
configure_file(packaging/kestrin.metainfo.xml ${CMAKE_BINARY_DIR}/kestrin.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/kestrin.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo
        RENAME ${KESTRIN_APP_ID}.metainfo.xml)
foreach(size ${KESTRIN_ICON_SIZES})
  install(FILES ${icon_dir}/kestrin-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps RENAME kestrin.png)
endforeach()
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/copyright ${changelog_gz} CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kestrin)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KESTRIN_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait arcade shooter over sixteen scrolling areas")
# One string (a CMake list would join its parts with ";"); CPack indents it.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Kestrin is a vertical shooter made for phones and played on the desktop\n"
  "too. The craft's gun and bombs fire on their own: you steer it over a map\n"
  "that scrolls down through sixteen areas while spawners send ever larger\n"
  "groups of twenty-one enemy kinds, from darts and tanks to a mothership.\n"
  "\n"
  "Keys, a gamepad or the mouse steer; one or two players; a stored high\n"
  "score, bonus lives, an autopilot and exact replays.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KESTRIN_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The runtime libraries only, as dpkg-shlibdeps finds them in the program.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
