# Install layout and the Debian package. `cmake --install build --prefix P` gives a tree that
# runs from P alone; `cpack -G DEB` (in build/) wraps the same tree into tavelle_<version>_<arch>.deb.

install(TARGETS daylume_pc tavelle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tavelle)
# The libraries are private to the programs: they live in their own folder, found through RPATH.
# The command line's three modules sit there too, beside the libraries they link.
install(TARGETS TavelleCore TavelleCloud TavellePrint App tavelle-cli tavelle-cli-backup tavelle-cli-print LIBRARY DESTINATION ${TAVELLE_PRIVATE_LIBDIR}
        NAMELINK_SKIP COMPONENT tavelle)

set(_packaging ${PROJECT_SOURCE_DIR}/docs/packaging)
install(FILES ${_packaging}/${TAVELLE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT tavelle)
install(FILES ${_packaging}/${TAVELLE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT tavelle)
install(FILES ${_packaging}/icons/${TAVELLE_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT tavelle)
foreach(size 16 22 24 32 48 64 128 256 512)
  install(FILES ${_packaging}/icons/${TAVELLE_APP_ID}-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TAVELLE_APP_ID}.png COMPONENT tavelle)
endforeach()
# The English catalogue, also compiled into the app library.
install(FILES ${TAVELLE_QM_FILES} DESTINATION ${TAVELLE_DATADIR}/translations COMPONENT tavelle)
# The build settings: compiled in as a resource, and installed beside the data so a packager can
# replace them without rebuilding (the programs read this file over the built-in copy).
install(FILES ${PROJECT_SOURCE_DIR}/resources/config/app_config.json DESTINATION ${TAVELLE_DATADIR}
        COMPONENT tavelle)
file(RELATIVE_PATH _bin_to_data /${CMAKE_INSTALL_BINDIR} /${TAVELLE_DATADIR})
set_source_files_properties(${PROJECT_SOURCE_DIR}/app/config/app_config.cpp DIRECTORY ${PROJECT_SOURCE_DIR}/app
  PROPERTIES COMPILE_DEFINITIONS TAVELLE_INSTALLED_CONFIG="${_bin_to_data}/app_config.json")
# The licences of the pictures and tables built into the library.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/LICENSES/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavelle/LICENSES
        COMPONENT tavelle)
install(FILES ${PROJECT_SOURCE_DIR}/resources/emoji/gemoji-MIT.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavelle/LICENSES
        COMPONENT tavelle)

# The package holds the desktop app and its companion; the reference service installs on its own.
set(CPACK_COMPONENTS_ALL tavelle)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PACKAGE_NAME tavelle)
set(CPACK_PACKAGE_VENDOR "The Tavelle contributors")
set(CPACK_PACKAGE_CONTACT "The Tavelle contributors <contributors@tavelle.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop diary of dated Markdown notes")
set(CPACK_PACKAGE_DESCRIPTION
    "Tavelle keeps a diary of dated Markdown notes with title, mood, weather, place and time,\n\
filed into categories, browsed on a timeline beside an editor that saves every change at once,\n\
searchable, with a trash, writing statistics and zip backups (local disk or WebDAV).\n\
The command-line companion tavelle works on the same diary.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The build keeps its debug information; the package does not need it.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Libraries the binaries link come from dpkg-shlibdeps; the private App library is found here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/app)
# What Qt loads at run time rather than links: the X11/Wayland platform plugins, the SQLite
# driver, the SVG icon engine, a font with Chinese characters, and the icon theme the launcher
# icon belongs to.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6sql6-sqlite, libqt6svg6, fonts-wqy-microhei | fonts-noto-cjk, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-noto-color-emoji, gnome-keyring")
include(CPack)
