# Install and package: `cmake --install` lays the game out as a desktop application (binary in games/, data
# in share/vorlix/ where the binary finds it, desktop entry, icons drawn by the game itself, AppStream
# metainfo, the manual page written from the option table); `make package` builds a .deb whose
# dependencies come from the shared libraries the binary links.
include(GNUInstallDirs)
set(VORLIX_APP_ID com.zuv.vorlix)
set(gen ${CMAKE_BINARY_DIR}/install-data)

set(icon_files "")
foreach(size 64 128 256 512)
  list(APPEND icon_files ${gen}/icons/${size}/${VORLIX_APP_ID}.png)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/${VORLIX_APP_ID}.metainfo.xml ${gen}/${VORLIX_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${gen}/changelog @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${icon_files} ${gen}/vorlix.6 ${gen}/vorlix.6.gz ${gen}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}/icons/64 ${gen}/icons/128 ${gen}/icons/256 ${gen}/icons/512
  COMMAND vorlix --write-icon 64 ${gen}/icons/64/${VORLIX_APP_ID}.png
  COMMAND vorlix --write-icon 128 ${gen}/icons/128/${VORLIX_APP_ID}.png
  COMMAND vorlix --write-icon 256 ${gen}/icons/256/${VORLIX_APP_ID}.png
  COMMAND vorlix --write-icon 512 ${gen}/icons/512/${VORLIX_APP_ID}.png
  COMMAND vorlix --print-man > ${gen}/vorlix.6
  # Debian installs manual pages and changelogs compressed, without a time stamp (-n) so builds match.
  COMMAND ${GZIP} -9n -c ${gen}/vorlix.6 > ${gen}/vorlix.6.gz
  COMMAND ${GZIP} -9n -c ${gen}/changelog > ${gen}/changelog.gz
  DEPENDS vorlix ${gen}/changelog
  COMMENT "Drawing the icons and writing the manual page")
add_custom_target(vorlix_install_data ALL DEPENDS ${icon_files} ${gen}/vorlix.6.gz ${gen}/changelog.gz)

# Debian puts games in <prefix>/games, which is on every user's PATH.
install(TARGETS vorlix RUNTIME DESTINATION games)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlix)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${VORLIX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${gen}/${VORLIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 64 128 256 512)
  install(FILES ${gen}/icons/${size}/${VORLIX_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${gen}/vorlix.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${gen}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorlix)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zuv <games@zuv.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Steer a snake through the rings of a tube")
set(CPACK_PACKAGE_DESCRIPTION "Vorlix is a portrait arcade game: a snake runs down the inside of a
tube, and the player turns it round the wall so that it slips through the
gaps of the rings ahead. Clean passes in a row set its head on fire and let
it break through the next ring; diamonds buy new snake and tube skins. It
plays with the mouse, the keyboard or a game pad, keeps its progress in an
encrypted save and can show world leaderboards from a Vorlix server.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The bundled font, not a library: the labels need DejaVu.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
