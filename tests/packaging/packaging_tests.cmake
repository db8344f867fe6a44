# The launcher entry and metainfo against the freedesktop validators, the install tree, and the
# Debian package, each as the user's tools see them.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)
set(_packaging ${PROJECT_SOURCE_DIR}/docs/packaging)

add_test(NAME desktop_entry_valid COMMAND ${DESKTOP_FILE_VALIDATE} ${_packaging}/${TAVELLE_APP_ID}.desktop)
add_test(NAME metainfo_valid COMMAND ${APPSTREAMCLI} validate --no-net ${_packaging}/${TAVELLE_APP_ID}.metainfo.xml)

add_test(NAME install_tree
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check_install.sh ${PROJECT_BINARY_DIR} ${PROJECT_VERSION}
          ${TAVELLE_APP_ID})
add_test(NAME debian_package
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check_deb.sh ${PROJECT_BINARY_DIR} ${PROJECT_VERSION}
          ${TAVELLE_APP_ID})
set_tests_properties(install_tree debian_package PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
