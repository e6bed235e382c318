# The Debian package (make deb): CPack's DEB generator over what the install puts in place, with
# the copyright and the changelog where Debian keeps them (share/doc/grubo). The package depends
# on the shared libraries the programs and the window module use, as dpkg-shlibdeps finds them.
set(GRUBO_DEBIAN_DIR ${CMAKE_BINARY_DIR}/debian-docs)

# The copyright in Debian's machine-readable form, its licence text the one of LICENSE.
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE license_lines)
list(POP_FRONT license_lines licence_title)
set(license_text "")
foreach(l IN LISTS license_lines)
  if(l MATCHES "^Copyright \\(c\\) (.*)$")
    set(copyright_holders "${CMAKE_MATCH_1}")
  elseif(l STREQUAL "")
    string(APPEND license_text " .\n")
  else()
    string(APPEND license_text " ${l}\n")
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n( \\.\n)*" "" license_text "${license_text}")
file(WRITE ${GRUBO_DEBIAN_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: grubo

Files: *
Copyright: ${copyright_holders}
License: Expat
${license_text}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)

add_custom_command(OUTPUT ${GRUBO_DEBIAN_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${CMAKE_SOURCE_DIR}/CHANGELOG.md -DVERSION=${PROJECT_VERSION}
          -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${GRUBO_DEBIAN_DIR}/changelog
          -P ${CMAKE_SOURCE_DIR}/packaging/debian_changelog.cmake
  COMMAND gzip -9nf ${GRUBO_DEBIAN_DIR}/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/packaging/debian_changelog.cmake
  COMMENT "Writing the Debian changelog")
add_custom_target(debian_changelog ALL DEPENDS ${GRUBO_DEBIAN_DIR}/changelog.gz)
add_dependencies(player debian_changelog)
install(FILES ${GRUBO_DEBIAN_DIR}/copyright ${GRUBO_DEBIAN_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT grubo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME grubo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_CONTACT "The grubo developers <grubo@grubo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two armed worms fight on a destructible arena")
# Debian's extended description, below the summary; CPack indents each line, an empty one is ".".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two worms with 40 weapons, a rope and bonuses fight on an arena that their
shots dig and blast away: two people at one keyboard, a person against the
CPU, or two CPU players, in four game types. Two players can also play over
the network, and a recording replays a whole session exactly.
.
It is a faithful port of a 1990s DOS game, with its rules, its menus and its
file formats. The package holds the game, grubo, and its arena editor,
grubolev.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Files in the package belong to root whoever builds it, with the usual modes for their folders.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
include(CPack)
